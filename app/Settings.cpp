#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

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

// What the file says: its values, or why it is not understood. The values are views
// into the file's bytes, which stay in a wiping buffer: a key is never copied into
// memory that is freed unwiped.
struct Contents {
  std::optional<Crypto::SecretBytes> bytes;
  std::map<std::string, std::string_view, std::less<>> values;
  std::optional<std::string> fault;
};

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated.append(text);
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

// Whether a text that stands where a name belongs is shaped like one: letters,
// digits, "_", "-" and ".", and characters that cannot be seen, which a message shows
// written out. Anything else, a blank or a quote above all, may be the start of a
// value that lost its "=" or gained a stray sign, and a message never shows a value:
// it may be a key.
bool ShapedLikeAName(std::string_view text) {
  if (text.empty() || !Framework::IsValidUtf8(text)) return false;
  const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (const char32_t c : name.toUcs4()) {
    const QChar::Category category = QChar::category(c);
    const bool unseen =
        (category == QChar::Other_Control && c != U'\t') || category == QChar::Other_Format;
    if (!QChar::isLetterOrNumber(c) && c != U'_' && c != U'-' && c != U'.' && !unseen) return false;
  }
  return true;
}

class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  // Fills contents with the values found in bytes, which the contents hold.
  void Read(std::string_view bytes, Contents& contents) {
    contents_ = &contents;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!contents_->fault && !bytes.empty()) {
      ++lineNumber_;
      const std::size_t end = std::min(bytes.find('\n'), bytes.size());
      std::string_view line = bytes.substr(0, end);
      bytes.remove_prefix(std::min(end + 1, bytes.size()));
      if (line.ends_with('\r')) line.remove_suffix(1);
      ReadLine(Trimmed(line));
    }
  }

 private:
  // A message quotes a name only where it is shaped like one, and then at most an
  // excerpt; otherwise the line number alone says where the fault is. Nothing that
  // may be a value is ever quoted.
  void ReadLine(std::string_view line) {
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      if (name != "Keys" && name != "About") {
        const std::string which = ShapedLikeAName(name)
                                      ? "there is no section [" + Framework::Excerpt(name) + "]"
                                      : "the line names no section";
        return Fault(which + "; the sections are [Keys] and [About], written so");
      }
      section_ = name;
      return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return Fault("the line is neither a section, an entry \"Name=value\" nor a comment");
    const std::string_view name = Trimmed(line.substr(0, equals));
    const bool shown = ShapedLikeAName(name);
    if (section_.empty()) {
      return Fault(shown
                       ? "the entry \"" + Framework::Excerpt(name) + "\" stands before any section"
                       : "an entry stands before any section");
    }
    const std::string entry = section_ + "/" + std::string(name);
    if (std::find(kEntries.begin(), kEntries.end(), entry) == kEntries.end()) {
      return Fault(shown ? "[" + section_ + "] has no entry \"" + Framework::Excerpt(name) +
                               "\" (names are written with their exact case)"
                         : "what stands before the \"=\" is no entry name of [" + section_ +
                               "] (it is not shown, as it may hold a key)");
    }
    std::string_view value = Trimmed(line.substr(equals + 1));
    if (value.starts_with('"')) {
      if (value.size() < 2 || !value.ends_with('"'))
        return Fault("the value of " + entry + " opens a double quote that it does not close");
      value = value.substr(1, value.size() - 2);
    }
    if (!Framework::IsValidUtf8(value))
      return Fault("the value of " + entry + " is not valid UTF-8");
    if (!contents_->values.emplace(entry, value).second)
      return Fault(entry + " is set a second time");
  }

  void Fault(const std::string& what) {
    contents_->fault = where_ + ", line " + std::to_string(lineNumber_) + ": " + what + ".";
  }

  std::string where_;
  std::string section_;
  int lineNumber_ = 0;
  Contents* contents_ = nullptr;
};

QString ConfigurationFolder() {
#ifdef Q_OS_WIN
  // The roaming application data, where the toolkit's INI settings live.
  return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

QString PathOfFile() {
  return ConfigurationFolder() + '/' + QString::fromUtf8(kOrganisation) + '/' +
         QString::fromUtf8(kApplication) + ".ini";
}

std::string TooLarge(const std::string& where) {
  return where + " is larger than the " + std::to_string(kMaxFileBytes) +
         " bytes that a settings file may have.";
}

#ifdef Q_OS_WIN

// Reads the file into contents.bytes; returns its size, or sets contents.fault.
std::size_t ReadBytes(const QString& path, const std::string& where, Contents& contents) {
  const QFileInfo info(path);
  if (!info.exists()) {
    // A link that leads nowhere is a file the user meant to be there.
    if (info.isSymLink()) contents.fault = where + " cannot be read: the link leads nowhere.";
    return 0;
  }
  if (info.isDir()) {
    contents.fault = where + " is a folder, not a file.";
    return 0;
  }
  if (!info.isFile()) {
    contents.fault = where + " is not a regular file.";
    return 0;
  }
  if (static_cast<std::uint64_t>(info.size()) > kMaxFileBytes) {
    contents.fault = TooLarge(where);
    return 0;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    contents.fault =
        where + " cannot be read: " + Framework::ToStdString(file.errorString()) + ".";
    return 0;
  }
  contents.bytes.emplace(kMaxFileBytes + 1);
  std::size_t size = 0;
  while (size < contents.bytes->Size()) {
    const qint64 got =
        file.read(reinterpret_cast<char*>(contents.bytes->Data()) + size,
                  static_cast<qint64>(contents.bytes->Size() - size));
    if (got < 0) {
      contents.fault =
          where + " cannot be read: " + Framework::ToStdString(file.errorString()) + ".";
      return 0;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kMaxFileBytes) contents.fault = TooLarge(where);
  return size;
}

#else

// What stands at the path when it is not a regular file or a folder.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

std::string CannotBeRead(const std::string& where, int error) {
  return where + " cannot be read: " + std::strerror(error) + ".";
}

// Reads the file into contents.bytes; returns its size, or sets contents.fault.
// Only a regular file is opened, and without blocking, so that a pipe, a device or
// a socket in its place can neither hang the window nor fill the memory.
std::size_t ReadBytes(const QString& path, const std::string& where, Contents& contents) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (::stat(name.constData(), &status) != 0) {
    const int error = errno;
    // A link that leads nowhere is a file the user meant to be there.
    struct stat link {};
    if (error == ENOENT && ::lstat(name.constData(), &link) != 0) return 0;
    contents.fault = CannotBeRead(where, error);
    return 0;
  }
  if (S_ISDIR(status.st_mode)) {
    contents.fault = where + " is a folder, not a file.";
    return 0;
  }
  const auto refuse = [&](const struct stat& found) {
    if (!S_ISREG(found.st_mode)) {
      contents.fault = where + " is " + KindOf(found.st_mode) + ", not a file.";
      return true;
    }
    if (static_cast<std::uint64_t>(found.st_size) > kMaxFileBytes) {
      contents.fault = TooLarge(where);
      return true;
    }
    return false;
  };
  if (refuse(status)) return 0;
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    contents.fault = CannotBeRead(where, errno);
    return 0;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // What was opened may have been put in place after the first look.
  if (::fstat(fd, &status) != 0) {
    contents.fault = CannotBeRead(where, errno);
    return 0;
  }
  if (refuse(status)) return 0;
  // One byte more than the bound shows a file that grew meanwhile.
  contents.bytes.emplace(kMaxFileBytes + 1);
  std::size_t size = 0;
  while (size < contents.bytes->Size()) {
    const ssize_t got = ::read(fd, contents.bytes->Data() + size, contents.bytes->Size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      contents.fault = CannotBeRead(where, errno);
      return 0;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kMaxFileBytes) contents.fault = TooLarge(where);
  return size;
}

#endif

void ReadFile(Contents& contents) {
  const QString path = PathOfFile();
  const std::string where = "The settings file \"" + Framework::ToStdString(path) + "\"";
  const std::size_t size = ReadBytes(path, where, contents);
  if (contents.fault || size == 0) return;
  Reader(where).Read(contents.bytes->View(0, size), contents);
}

// A key: the file's value, or the built-in one where the file has none. A file
// that is not understood is an error: guessing might encrypt under a key that
// anyone has.
Crypto::SecretBytes Key(std::string_view entry, std::string_view builtIn) {
  Contents contents;
  ReadFile(contents);
  if (contents.fault) throw RuntimeException(*contents.fault);
  const auto found = contents.values.find(entry);
  const std::string_view key = found == contents.values.end() ? builtIn : found->second;
  Crypto::SecretBytes secret(key.size());
  std::copy(key.begin(), key.end(), secret.Data());
  return secret;
}

}  // namespace

std::string FilePath() {
  return Framework::ToStdString(PathOfFile());
}

Crypto::SecretBytes SymmetricKey32() {
  return Key("Keys/SymmetricKey32", kBuiltInKey32);
}
Crypto::SecretBytes SymmetricKey64() {
  return Key("Keys/SymmetricKey64", Repeated(kBuiltInKey32, 2));
}
Crypto::SecretBytes SymmetricKey128() {
  return Key("Keys/SymmetricKey128", Repeated(kBuiltInKey32, 4));
}

AboutTexts ReadAboutTexts() {
  Contents contents;
  ReadFile(contents);
  // The file's value, or the built-in one where the file has none or is not understood.
  const auto text = [&contents](std::string_view entry, const char* builtIn) {
    const auto found = contents.fault ? contents.values.end() : contents.values.find(entry);
    return found == contents.values.end() ? std::string(builtIn) : std::string(found->second);
  };
  return {
      .makerWebSiteAddress = text("About/MakerWebSiteAddress", "https://www.example.com/"),
      .makerWebDomain = text("About/MakerWebDomain", "www.example.com"),
      .makerSupportEmail = text("About/MakerSupportEmail", "support@example.com"),
      .donationPageAddress = text("About/DonationPageAddress", "https://www.example.com/donate"),
      .authorName = text("About/AuthorName", "Zelmora Software"),
      .releaseDate = text("About/ReleaseDate", "2025"),
  };
}

std::string MakerWebSiteAddress() {
  return ReadAboutTexts().makerWebSiteAddress;
}
std::string MakerWebDomain() {
  return ReadAboutTexts().makerWebDomain;
}
std::string MakerSupportEmail() {
  return ReadAboutTexts().makerSupportEmail;
}
std::string DonationPageAddress() {
  return ReadAboutTexts().donationPageAddress;
}
std::string AuthorName() {
  return ReadAboutTexts().authorName;
}
std::string ReleaseDate() {
  return ReadAboutTexts().releaseDate;
}

}  // namespace Settings
