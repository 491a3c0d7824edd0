#include "app/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Text.h"

namespace Settings {
namespace {

constexpr const char* kBuiltInKey32 = "Zelmora-Encryption-BuiltIn-Key32";

// Every entry the file may set, as "Section/Name".
constexpr std::array<std::string_view, 9> kEntries = {
    "Keys/SymmetricKey32",       "Keys/SymmetricKey64",  "Keys/SymmetricKey128",
    "About/MakerWebSiteAddress", "About/MakerWebDomain", "About/MakerSupportEmail",
    "About/DonationPageAddress", "About/AuthorName",     "About/ReleaseDate",
};

// What the file says: its values, or why it is not understood.
struct Contents {
  std::map<std::string, std::string, std::less<>> values;
  std::optional<std::string> fault;
};

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A name from the file, fit for a message whatever bytes it holds.
std::string Shown(std::string_view name) {
  return Framework::ToStdString(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  Contents Read(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!contents_.fault && !bytes.empty()) {
      ++lineNumber_;
      const std::size_t end = std::min(bytes.find('\n'), bytes.size());
      std::string_view line = bytes.substr(0, end);
      bytes.remove_prefix(std::min(end + 1, bytes.size()));
      if (line.ends_with('\r')) line.remove_suffix(1);
      ReadLine(Trimmed(line));
    }
    return std::move(contents_);
  }

 private:
  void ReadLine(std::string_view line) {
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      if (name != "Keys" && name != "About")
        return Fault("there is no section [" + Shown(name) +
                     "]; the sections are [Keys] and [About], written so");
      section_ = name;
      return;
    }
    const std::size_t equals = line.find('=');
    // The line is not repeated: it may hold a key.
    if (equals == std::string_view::npos)
      return Fault("the line is neither a section, an entry \"Name=value\" nor a comment");
    const std::string_view name = Trimmed(line.substr(0, equals));
    if (section_.empty())
      return Fault("the entry \"" + Shown(name) + "\" stands before any section");
    const std::string entry = section_ + "/" + std::string(name);
    if (std::find(kEntries.begin(), kEntries.end(), entry) == kEntries.end())
      return Fault("[" + section_ + "] has no entry \"" + Shown(name) +
                   "\" (names are written with their exact case)");
    std::string_view value = Trimmed(line.substr(equals + 1));
    if (value.starts_with('"')) {
      if (value.size() < 2 || !value.ends_with('"'))
        return Fault("the value of " + entry + " opens a double quote that it does not close");
      value = value.substr(1, value.size() - 2);
    }
    if (!Framework::IsValidUtf8(value))
      return Fault("the value of " + entry + " is not valid UTF-8");
    if (!contents_.values.emplace(entry, value).second)
      return Fault(entry + " is set a second time");
  }

  void Fault(const std::string& what) {
    contents_.fault = where_ + ", line " + std::to_string(lineNumber_) + ": " + what + ".";
  }

  std::string where_;
  std::string section_;
  int lineNumber_ = 0;
  Contents contents_;
};

Contents ReadFile() {
  const QString path =
      QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication).fileName();
  const QFileInfo info(path);
  // A link that leads nowhere is a file the user meant to be there.
  if (!info.exists() && !info.isSymLink()) return {};
  const std::string where = "The settings file \"" + Framework::ToStdString(path) + "\"";
  if (info.isDir()) return {.values = {}, .fault = where + " is a folder, not a file."};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {
        .values = {},
        .fault = where + " cannot be read: " + Framework::ToStdString(file.errorString()) + "."};
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return {
        .values = {},
        .fault = where + " cannot be read: " + Framework::ToStdString(file.errorString()) + "."};
  return Reader(where).Read(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// A key: the file's value, or the built-in one where the file has none. A file
// that is not understood is an error: guessing might encrypt under a key that
// anyone has.
std::string Key(std::string_view entry, const std::string& builtIn) {
  const Contents contents = ReadFile();
  if (contents.fault) throw RuntimeException(*contents.fault);
  const auto found = contents.values.find(entry);
  return found == contents.values.end() ? builtIn : found->second;
}

// A text: the file's value, or the built-in one where the file has none or is not
// understood.
std::string Text(std::string_view entry, const std::string& builtIn) {
  const Contents contents = ReadFile();
  if (contents.fault) return builtIn;
  const auto found = contents.values.find(entry);
  return found == contents.values.end() ? builtIn : found->second;
}

}  // namespace

std::string SymmetricKey32() {
  return Key("Keys/SymmetricKey32", kBuiltInKey32);
}
std::string SymmetricKey64() {
  return Key("Keys/SymmetricKey64", Repeated(kBuiltInKey32, 2));
}
std::string SymmetricKey128() {
  return Key("Keys/SymmetricKey128", Repeated(kBuiltInKey32, 4));
}

std::string MakerWebSiteAddress() {
  return Text("About/MakerWebSiteAddress", "https://www.example.com/");
}
std::string MakerWebDomain() {
  return Text("About/MakerWebDomain", "www.example.com");
}
std::string MakerSupportEmail() {
  return Text("About/MakerSupportEmail", "support@example.com");
}
std::string DonationPageAddress() {
  return Text("About/DonationPageAddress", "https://www.example.com/donate");
}
std::string AuthorName() {
  return Text("About/AuthorName", "Zelmora Software");
}
std::string ReleaseDate() {
  return Text("About/ReleaseDate", "2025");
}

}  // namespace Settings
