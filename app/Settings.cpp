#include "app/Settings.h"

#include <QSettings>
#include <QStringList>

#include "platform/framework/Text.h"

namespace Settings {
namespace {

constexpr const char* kBuiltInKey32 = "Zelmora-Encryption-BuiltIn-Key32";

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

std::string Read(const char* key, const std::string& builtIn) {
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication);
  const QVariant value = settings.value(key);
  if (!value.isValid()) return builtIn;
  // An unquoted value with a comma comes back as a list of its parts.
  if (value.typeId() == QMetaType::QStringList)
    return Framework::ToStdString(value.toStringList().join(", "));
  return Framework::ToStdString(value.toString());
}

}  // namespace

std::string SymmetricKey32() {
  return Read("Keys/SymmetricKey32", kBuiltInKey32);
}
std::string SymmetricKey64() {
  return Read("Keys/SymmetricKey64", Repeated(kBuiltInKey32, 2));
}
std::string SymmetricKey128() {
  return Read("Keys/SymmetricKey128", Repeated(kBuiltInKey32, 4));
}

std::string MakerWebSiteAddress() {
  return Read("About/MakerWebSiteAddress", "https://www.example.com/");
}
std::string MakerWebDomain() {
  return Read("About/MakerWebDomain", "www.example.com");
}
std::string MakerSupportEmail() {
  return Read("About/MakerSupportEmail", "support@example.com");
}
std::string DonationPageAddress() {
  return Read("About/DonationPageAddress", "https://www.example.com/donate");
}
std::string AuthorName() {
  return Read("About/AuthorName", "Zelmora Software");
}
std::string ReleaseDate() {
  return Read("About/ReleaseDate", "2025");
}

}  // namespace Settings
