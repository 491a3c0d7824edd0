#pragma once

#include <cstddef>
#include <string>

#include "platform/crypto/Crypto.h"

// The program's settings: built-in values that a user may override in the INI file
// of organisation "Zelmora Software", application "Zelmora Encryption", in the
// per-user configuration folder. Each call reads the file anew.
//
// The file is read by the program's own strict reader, so that a key is used exactly
// as the user wrote it and a mistake never falls back to a built-in key unnoticed:
// - lines end in LF or CRLF; a UTF-8 byte order mark at the start is skipped;
// - a line that is empty or holds only blanks (spaces, tabs) is ignored, and so is a
//   line whose first non-blank character is ';' or '#' (a comment; there are no
//   comments after a value);
// - "[Keys]" or "[About]" alone on a line (blanks around it allowed) opens a section;
// - "Name=value" sets an entry of the open section. The name is one this program
//   knows, with its exact case. The value is everything after the first '=', byte
//   for byte, less blanks at both ends and one pair of enclosing double quotes: no
//   lists, no escapes. A value that opens a quote must close it, must be valid
//   UTF-8, and no entry is set twice.
// Anything else makes the whole file not understood.
//
// Only a regular file of at most kMaxFileBytes is read, once per call, opened so
// that nothing can block; a pipe, a device, a socket or a larger file is a file
// that cannot be read.
namespace Settings {

// The organisation and application names the settings file is found under.
inline constexpr const char* kOrganisation = "Zelmora Software";
inline constexpr const char* kApplication = "Zelmora Encryption";

// A settings file holds a few hundred bytes; a larger one is not read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// Where the settings file is looked for: "<organisation>/<application>.ini" in the
// per-user configuration folder, found without reading anything.
std::string FilePath();

// The symmetric keys. Texts encrypted under the built-in keys can be decrypted by
// anyone who has the program; the built-in 64- and 128-character keys are the
// 32-character one written two and four times. A built-in key serves only where the
// settings file does not exist, or is understood and does not set that key: a file
// that cannot be read or is not understood raises RuntimeException, naming the file
// and the line or entry at fault. A key lives only in wiping buffers from the moment
// it is read.
Crypto::SecretBytes SymmetricKey32();
Crypto::SecretBytes SymmetricKey64();
Crypto::SecretBytes SymmetricKey128();

// Texts of the About box and the licence agreement. These fall back to their
// built-in values when the file cannot be read or is not understood.
struct AboutTexts {
  std::string makerWebSiteAddress;
  std::string makerWebDomain;
  std::string makerSupportEmail;
  std::string donationPageAddress;
  std::string authorName;
  std::string releaseDate;
};
// All six from one reading of the file, for a window that shows several.
AboutTexts ReadAboutTexts();

// Each reads the file for its one text.
std::string MakerWebSiteAddress();
std::string MakerWebDomain();
std::string MakerSupportEmail();
std::string DonationPageAddress();
std::string AuthorName();
std::string ReleaseDate();

}  // namespace Settings
