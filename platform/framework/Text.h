#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// Conversions between the program's text values (std::string holding UTF-8 or
// plain bytes) and the GUI toolkit's strings.
namespace Framework {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// How many characters of a text that it found a message quotes at most.
inline constexpr std::size_t kExcerptCharacters = 60;

// A text fit to be quoted in a message: at most maxCharacters characters, then "…"
// where the text goes on, so that a message stays short whatever it found; every
// character that cannot be seen (a control or format character such as a byte
// order mark, a blank other than the space) written as <U+FEFF>, and every byte
// that is not UTF-8 as <0xE9>, each counted as one character, so that a text that
// looks right but is not can be told.
std::string Excerpt(std::string_view bytes, std::size_t maxCharacters = kExcerptCharacters);

// The platform line ending: CR LF on Windows, LF elsewhere.
#if defined(_WIN32)
inline constexpr std::string_view kEndOfLine = "\r\n";
#else
inline constexpr std::string_view kEndOfLine = "\n";
#endif

// UTF-8 text as a QString; bytes that are not UTF-8 become one character per byte
// (Latin-1), so that every byte stays visible.
QString ToQString(std::string_view bytes);

std::string ToStdString(const QString& text);

}  // namespace Framework
