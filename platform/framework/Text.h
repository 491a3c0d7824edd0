#pragma once

#include <QString>
#include <string>
#include <string_view>

// Conversions between the program's text values (std::string holding UTF-8 or
// plain bytes) and the GUI toolkit's strings.
namespace Framework {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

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
