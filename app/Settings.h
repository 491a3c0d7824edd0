#pragma once

#include <string>

// The program's settings: built-in values that a user may override in the INI file
// of organisation "Zelmora Software", application "Zelmora Encryption", in the
// per-user configuration folder. Each call reads the current value.
namespace Settings {

// The organisation and application names the settings file is found under.
inline constexpr const char* kOrganisation = "Zelmora Software";
inline constexpr const char* kApplication = "Zelmora Encryption";

// The symmetric keys. Texts encrypted under the built-in keys can be decrypted by
// anyone who has the program; the built-in 64- and 128-character keys are the
// 32-character one written two and four times.
std::string SymmetricKey32();
std::string SymmetricKey64();
std::string SymmetricKey128();

// Texts of the About box and the licence agreement.
std::string MakerWebSiteAddress();
std::string MakerWebDomain();
std::string MakerSupportEmail();
std::string DonationPageAddress();
std::string AuthorName();
std::string ReleaseDate();

}  // namespace Settings
