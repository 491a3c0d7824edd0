/*
 * Tests the settings file that can override the program's built-in keys and texts. It checks the
 * built-in values and exact overriding. A table of file contents and of things standing at the
 * file's path is run through the main window's Encrypt and Decrypt buttons; each case must either
 * use the written key or stop with a short error naming the fault and never the key. On Linux it
 * also counts how often the About box and licence agreement open the file, and scans writable
 * memory for copies of a key after a press.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "app/Settings.h"
#include "platform/framework/Services.h"
#include "string_encryption/StringEncryption.h"
#include "support/GuiTesting.h"
#include "support/MethodExpectations.h"
#include "support/ProgramTesting.h"
#include "windows/winAbout.h"
#include "windows/winEncryption.h"
#include "windows/winLicense.h"

namespace {

namespace SE = StringEncryption;

// The 32-byte key is printable ASCII, so its length in bytes equals its length in characters. The
// 64- and 128-byte keys are that key repeated two and four times.
TEST(Settings, TheBuiltInKeysHaveTheirLengthsInBytesAndCharacters) {
  const std::string key32(Settings::SymmetricKey32().View());
  ASSERT_EQ(key32.size(), 32u);
  for (const char c : key32) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not printable ASCII";
  EXPECT_EQ(Settings::SymmetricKey64().View(), key32 + key32);
  EXPECT_EQ(Settings::SymmetricKey128().View(), key32 + key32 + key32 + key32);
}

TEST(Settings, EveryTextHasABuiltInValue) {
  for (const std::string& text :
       {Settings::MakerWebSiteAddress(), Settings::MakerWebDomain(), Settings::MakerSupportEmail(),
        Settings::DonationPageAddress(), Settings::AuthorName(), Settings::ReleaseDate()}) {
    // A text without a built-in value would show up here as empty.
    EXPECT_FALSE(text.empty());
  }
}

TEST(Settings, TheUsersFileOverridesAnyValueExactly) {
  const std::string builtInKey32(Settings::SymmetricKey32().View());
  {
    // The override lasts only while settings lives; after the block below the built-in key is read
    // again.
    const ProgramTesting::SettingsFile settings(
        "[Keys]\n"
        "SymmetricKey32=\"0123456789abcdef0123456789ABCDEF\"\n"
        "SymmetricKey64=\"short=key;with specials\"\n"
        "[About]\n"
        "ReleaseDate=March 1, 2025\n"
        "AuthorName=\"J\xC3\xA9r\xC3\xB4me\"\n");

    // The surrounding quotes go, while everything between them stays.
    EXPECT_EQ(Settings::SymmetricKey32().View(), "0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(Settings::SymmetricKey64().View(), "short=key;with specials");  // no length check here
    // An unquoted value keeps its inner blanks and comma.
    EXPECT_EQ(Settings::ReleaseDate(), "March 1, 2025");
    // The UTF-8 bytes of the name come back unchanged.
    EXPECT_EQ(Settings::AuthorName(), "J\xC3\xA9r\xC3\xB4me");
    // What the file leaves out keeps its built-in value.
    EXPECT_EQ(Settings::SymmetricKey128().View(),
              builtInKey32 + builtInKey32 + builtInKey32 + builtInKey32);
    // A text the file leaves out keeps its built-in value.
    EXPECT_EQ(Settings::MakerWebDomain(), "www.example.com");
  }
  EXPECT_EQ(Settings::SymmetricKey32().View(), builtInKey32);
}

// A 32-byte AES-256 key that starts with the given bytes; keys under test carry
// "SECRET" so that a test can tell that no message shows them.
std::string Key32(const std::string& start) {
  // For example, Key32("plain") is "plainSECRET" followed by 21 'k's. A start longer than 26 bytes
  // loses part of "SECRET" to the cut at 32.
  std::string key = start + "SECRET";
  key.resize(32, 'k');
  return key;
}

// What stands where the settings file is looked for. For LinkTo the contents name
// where the link leads.
enum class Found { Nothing, File, Folder, LinkToNowhere, LinkTo, NamedPipe, Socket };

struct SettingsCase {
  // A case's name, also used as its trace.
  const char* name;
  Found found;
  // For File these are the bytes written and for LinkTo the link's target; other kinds ignore
  // them.
  std::string contents;
  // The key a press uses; none where the press must stop with an error.
  std::optional<std::string> key;
  // Where the press stops: what its message names beside the file.
  std::vector<std::string> named = {};
};

// Marks a case whose press must use the built-in SymmetricKey32. That value is unknown when the
// table is built, so the test substitutes it.
const std::string kBuiltIn = "built-in";

// The contents padded with a comment to exactly size bytes.
std::string Padded(const std::string& contents, std::size_t size) {
  // The "#" and the final newline take two bytes, so the result is exactly size bytes. For
  // example, contents of 40 bytes padded to 50 get 8 'x's. size must be at least contents.size() +
  // 2.
  return contents + "#" + std::string(size - contents.size() - 2, 'x') + "\n";
}

std::vector<SettingsCase> SettingsCases() {
  const std::string plain = Key32("plain");
  // The cases up to the largest readable file expect a key. Those from the folder on expect every
  // press to stop, and named lists what its message must contain.
  return {
      {"no file", Found::Nothing, "", kBuiltIn},
      {"empty file", Found::File, "", kBuiltIn},
      {"comments, blanks and other entries only", Found::File,
       "; a comment\n  # another\n\n \t \n[Keys]\nSymmetricKey64=" + std::string(64, 'x') +
           "\n[About]\nAuthorName=Someone\n",
       kBuiltIn},
      {"plain value", Found::File, "[Keys]\nSymmetricKey32=" + plain + "\n", plain},
      {"no line break at the end", Found::File, "[Keys]\nSymmetricKey32=" + plain, plain},
      {"byte order mark, CRLF and blanks around", Found::File,
       "\xEF\xBB\xBF [Keys] \r\n \tSymmetricKey32 \t= \t" + plain + " \t\r\n", plain},
      {"quotes keep blanks and signs inside", Found::File,
       "[Keys]\nSymmetricKey32=  \"" + Key32(" ;#=[x] ") + "\"  \n", Key32(" ;#=[x] ")},
      {"only one pair of quotes goes", Found::File,
       "[Keys]\nSymmetricKey32=\"" + Key32("\"in\"") + "\"\n", Key32("\"in\"")},
      {"a quote that only ends the value stays", Found::File,
       "[Keys]\nSymmetricKey32=" + Key32("").substr(1) + "\"\n", Key32("").substr(1) + "\""},
      {"comma is no list", Found::File, "[Keys]\nSymmetricKey32=" + Key32("a,b") + "\n",
       Key32("a,b")},
      {"backslashes are no escapes", Found::File,
       "[Keys]\nSymmetricKey32=" + Key32(R"(\q\n\"\\\x41)") + "\n", Key32(R"(\q\n\"\\\x41)")},
      {"UTF-8 value", Found::File,
       "[Keys]\nSymmetricKey32=" + Key32("caf\xC3\xA9 \xE2\x82\xAC") + "\n",
       Key32("caf\xC3\xA9 \xE2\x82\xAC")},
      {"a second [Keys] section adds to the first", Found::File,
       "[Keys]\n[About]\nAuthorName=Someone\n[Keys]\nSymmetricKey32=" + plain + "\n", plain},
      {"a file of the largest size read", Found::File,
       Padded("[Keys]\nSymmetricKey32=" + plain + "\n", Settings::kMaxFileBytes), plain},

      {"folder in place of the file", Found::Folder, "", std::nullopt, {"is a folder"}},
      {"file that cannot be read", Found::LinkToNowhere, "", std::nullopt, {"cannot be read"}},
      // None of these may block a press or fill the memory; none is read.
      {"named pipe in place of the file", Found::NamedPipe, "", std::nullopt, {"a named pipe"}},
      {"socket in place of the file", Found::Socket, "", std::nullopt, {"a socket"}},
      {"link to an endless device", Found::LinkTo, "/dev/zero", std::nullopt, {"a device"}},
      {"link to an endless random device", Found::LinkTo, "/dev/urandom", std::nullopt,
       {"a device"}},
      {"a file one byte over the largest size read",
       Found::File,
       Padded("[Keys]\nSymmetricKey32=" + plain + "\n", Settings::kMaxFileBytes + 1),
       std::nullopt,
       {"larger than the 1048576 bytes"}},
      {"malformed line",
       Found::File,
       "[Keys]\nSymmetricKey32 " + plain + "\n",
       std::nullopt,
       {"line 2", "neither a section"}},
      {"section in the wrong case",
       Found::File,
       "[keys]\nSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 1", "[keys]"}},
      {"misspelt section",
       Found::File,
       "[Key]\nSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 1", "[Key]"}},
      {"key in the wrong case",
       Found::File,
       "[Keys]\nsymmetrickey32=" + plain + "\n",
       std::nullopt,
       {"line 2", "\"symmetrickey32\""}},
      {"key outside [Keys]",
       Found::File,
       "[About]\nSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 2", "[About] has no entry \"SymmetricKey32\""}},
      {"key before any section",
       Found::File,
       "SymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 1", "before any section"}},
      {"unknown entry after the key",
       Found::File,
       "[Keys]\nSymmetricKey32=" + plain + "\n[About]\nAuthor=Someone\n",
       std::nullopt,
       {"line 4", "\"Author\""}},
      {"unterminated quote",
       Found::File,
       "[Keys]\nSymmetricKey32=\"" + plain + "\n",
       std::nullopt,
       {"line 2", "Keys/SymmetricKey32", "quote"}},
      {"lone quote",
       Found::File,
       "[Keys]\nSymmetricKey32=\"\n",
       std::nullopt,
       {"line 2", "Keys/SymmetricKey32", "quote"}},
      {"value that is not UTF-8",
       Found::File,
       "[Keys]\nSymmetricKey32=" + Key32("caf\xE9") + "\n",
       std::nullopt,
       {"line 2", "Keys/SymmetricKey32", "not valid UTF-8"}},
      {"text that is not UTF-8",
       Found::File,
       "[About]\nAuthorName=J\xE9r\xF4me\n[Keys]\nSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 2", "About/AuthorName", "not valid UTF-8"}},
      {"key set twice",
       Found::File,
       "[Keys]\nSymmetricKey32=" + plain + "\nSymmetricKey32=" + Key32("other") + "\n",
       std::nullopt,
       {"line 3", "Keys/SymmetricKey32", "second time"}},
      // What stands before the "=" is no name and may hold a key: only the line is named.
      {"a blank where the \"=\" belongs",
       Found::File,
       "[Keys]\nSymmetricKey32 mySECRET=1\n",
       std::nullopt,
       {"line 2", "no entry name of [Keys]"}},
      {"a colon and a quoted value",
       Found::File,
       "[Keys]\nSymmetricKey32: \"SECRET=more\"\n",
       std::nullopt,
       {"line 2", "no entry name of [Keys]"}},
      {"a blank where the \"=\" belongs, before any section",
       Found::File,
       "SymmetricKey32 SECRET=1\n",
       std::nullopt,
       {"line 1", "an entry stands before any section"}},
      {"blanks inside the brackets",
       Found::File,
       "[ Keys ]\nSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 1", "names no section"}},
      // A name is quoted short, with what cannot be seen written out.
      {"a name of a million characters",
       Found::File,
       "[Keys]\n" + std::string(1'000'000, 'N') + "=x\n",
       std::nullopt,
       {"line 2", "no entry \"" + std::string(60, 'N') + "\xE2\x80\xA6\""}},
      {"a section name of a million characters",
       Found::File,
       "[" + std::string(1'000'000, 'S') + "]\n",
       std::nullopt,
       {"line 1", "no section [" + std::string(60, 'S') + "\xE2\x80\xA6]"}},
      {"a byte order mark before a name",
       Found::File,
       "[Keys]\n\xEF\xBB\xBFSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 2", "no entry \"<U+FEFF>SymmetricKey32\""}},
      {"a zero-width space inside a name",
       Found::File,
       "[Keys]\nSymmetric\xE2\x80\x8BKey32=" + plain + "\n",
       std::nullopt,
       {"line 2", "no entry \"Symmetric<U+200B>Key32\""}},
      {"a control character in a section name",
       Found::File,
       "[Keys\x7F]\nSymmetricKey32=" + plain + "\n",
       std::nullopt,
       {"line 1", "no section [Keys<U+007F>]"}},
  };
}

// Gives each test a fresh main window set to AES-256, the path of the run's settings file, and a
// recorder of the errors the window reports. TearDown clears whatever Make left at the path.
class SettingsFiles : public testing::Test {
 protected:
  void SetUp() override {
    window = ProgramTesting::FreshMainWindow();
    // With AES-256 selected, a press uses SymmetricKey32, the key the cases set, and its output
    // can be checked with DecryptAES256.
    window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("AES-256"));
  }
  void TearDown() override { Remove(); }

  // Puts at path the kind of thing the case names, creating the path's folder first.
  void Make(const SettingsCase& c) {
    QDir().mkpath(QFileInfo(path).path());
    switch (c.found) {
      case Found::Nothing:
        break;
      case Found::File: {
        QFile file(path);
        // A failed ASSERT here leaves only Make; the calling loop goes on to check the press.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents.data(), static_cast<qint64>(c.contents.size()));
        break;
      }
      case Found::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
      case Found::LinkToNowhere:
        // The link leads to a name that is never created, so something stands at path but nothing
        // behind it can be read.
        ASSERT_TRUE(QFile::link(path + ".missing", path));
        break;
      case Found::LinkTo:
        ASSERT_TRUE(QFile::link(QString::fromStdString(c.contents), path));
        break;
      case Found::NamedPipe:
      case Found::Socket:
#ifdef __linux__
        if (c.found == Found::NamedPipe) {
          // A FIFO whose reader would wait for a writer; the case expects the press to stop
          // without reading it.
          ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
          socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
          ASSERT_GE(socket_, 0);
          sockaddr_un address{};
          address.sun_family = AF_UNIX;
          const QByteArray name = QFile::encodeName(path);
          // sun_path must also hold the terminating zero, which the zeroed address supplies. A
          // path too long for it fails here instead of being cut.
          ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
          std::copy(name.begin(), name.end(), address.sun_path);
          // Binding creates the socket's entry at path; socket_ stays open until Remove.
          ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
#else
        GTEST_SKIP() << "named pipes and sockets are made here on Linux only";
#endif
        break;
    }
  }
  // A folder needs rmdir and every other kind is removed by QFile::remove, so both are called and
  // the one that does not fit simply fails.
  void Remove() {
    QFile::remove(path);
    QDir().rmdir(path);
#ifdef __linux__
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
#endif
  }
  // -1 while no socket is bound.
  int socket_ = -1;

  // One path for the whole run, so each case must be removed before the next is made.
  const QString path = ProgramTesting::SettingsFilePath();
  GuiTesting::ErrorRecorder errors;
  class winEncryption* window = nullptr;
};

TEST_F(SettingsFiles, APressUsesTheKeyAsWrittenOrStopsNamingTheFault) {
  const std::string builtInKey(Settings::SymmetricKey32().View());
  const std::string builtInAuthor = Settings::AuthorName();
  const std::string userText = "text of the user";
  // If the encrypted area still holds this after a press, the press stopped without writing.
  const std::string cipherBefore = SE::EncryptAES256("cipher text before", builtInKey);

  for (const SettingsCase& c : SettingsCases()) {
    SCOPED_TRACE(c.name);
    Make(c);
    // The recorder keeps errors across cases, so it is emptied before each press.
    errors.errors.clear();
    window->txaDecrypted()->SetText(userText);
    window->txaEncrypted()->SetText(cipherBefore);
    window->btnEncrypt()->click();
    const std::string encrypted = window->txaEncrypted()->Text();

    if (c.key) {
      // Turns the kBuiltIn marker into the built-in key read at the start of the test.
      const std::string key = *c.key == kBuiltIn ? builtInKey : *c.key;
      EXPECT_TRUE(errors.errors.empty()) << errors.errors.front().message;
      // The press's output must decrypt with the expected key back to the user's text.
      EXPECT_EQ(SE::DecryptAES256(encrypted, key), userText);
      // Decrypt reads the same key.
      window->btnDecrypt()->click();
      // Decrypt turned the area's cipher text back into the user's text.
      EXPECT_EQ(window->txaDecrypted()->Text(), userText);
      EXPECT_TRUE(errors.errors.empty());
    } else {
      // Encrypt and Decrypt both stop; neither area loses its text.
      EXPECT_EQ(encrypted, cipherBefore);
      window->btnDecrypt()->click();
      EXPECT_EQ(window->txaDecrypted()->Text(), userText);
      // Exactly two errors, one for the Encrypt press and one for the Decrypt press.
      ASSERT_EQ(errors.errors.size(), 2u);
      for (const auto& error : errors.errors) {
        EXPECT_EQ(error.kind, "RuntimeException");
        // Each message begins with the quoted path of the settings file.
        EXPECT_TRUE(error.message.starts_with("The settings file \"" + path.toStdString() + "\""))
            << error.message;
        for (const std::string& part : c.named)
          EXPECT_NE(error.message.find(part), std::string::npos) << error.message;
        // Every key made by Key32, and several of the malformed lines, carry "SECRET". No message
        // may quote it.
        EXPECT_EQ(error.message.find("SECRET"), std::string::npos) << error.message;
        // Short, whatever the file holds: a long message freezes the box that shows it.
        EXPECT_LE(error.message.size(), path.size() + 200) << error.message.substr(0, 300);
      }
      // The other keys stop too; the texts keep their built-in values.
      EXPECT_THROW(Settings::SymmetricKey64(), RuntimeException);
      EXPECT_THROW(Settings::SymmetricKey128(), RuntimeException);
      EXPECT_EQ(Settings::AuthorName(), builtInAuthor);
      // A method without a key goes on working.
      window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("Hash256"));
      window->btnEncrypt()->click();
      // Hash256 takes no key, so it still works while the settings file is faulty.
      EXPECT_EQ(window->txaEncrypted()->Text(), SE::EncodeHash256(userText));
      // AES-256 is selected again for the next case.
      window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("AES-256"));
    }
    // Cleared before the next case, since mkdir, link, mkfifo and bind all fail when the path is
    // taken.
    Remove();
  }
}

}  // namespace

#ifdef __linux__

// How many times the bytes stand in the process's heap and anonymous memory, freed
// blocks included; the reads of freed blocks are no fault here.
__attribute__((no_sanitize("address"))) std::size_t CountInMemory(std::string_view bytes) {
  // Reads /proc/self/maps and keeps the writable regions that are either the heap or anonymous
  // mappings. Named mappings, the stack among them, are left out.
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> regions;
  {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
      std::istringstream fields(line);
      std::string range, permissions, offset, device, inode, name;
      fields >> range >> permissions >> offset >> device >> inode;
      std::getline(fields >> std::ws, name);
      // The name field is empty for anonymous memory, since getline after std::ws finds nothing.
      if (!permissions.starts_with("rw") || !(name.empty() || name == "[heap]")) continue;
      const std::size_t dash = range.find('-');
      const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
      const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
      // Larger regions are reservations (a sanitizer's shadow), not the heap.
      if (end - start <= (std::uintptr_t{1} << 30)) regions.emplace_back(start, end);
    }
  }
  std::size_t count = 0;
  for (const auto& [start, end] : regions) {
    // volatile makes each byte comparison a real load from the region.
    const auto* memory = reinterpret_cast<const volatile char*>(start);
    const std::size_t size = end - start;
    // Every start offset is tried, so overlapping matches count separately, and a region shorter
    // than the bytes yields none.
    for (std::size_t i = 0; i + bytes.size() <= size; ++i) {
      std::size_t same = 0;
      while (same < bytes.size() && memory[i + same] == bytes[same]) ++same;
      if (same == bytes.size()) ++count;
    }
  }
  return count;
}

// Counts the openings of a file, as the system reports them, since the last count.
// Closings are watched too: the system reports two like events in a row as one.
class FileOpenings {
 public:
  // Watches the file for openings and for closings after reading. The descriptor is non-blocking,
  // so Count returns once the queue is empty.
  explicit FileOpenings(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(
        ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_NOWRITE),
        0);
  }
  ~FileOpenings() { ::close(fd_); }
  FileOpenings(const FileOpenings&) = delete;
  FileOpenings& operator=(const FileOpenings&) = delete;

  // Drains every queued event. read fails with EAGAIN when none are left, which ends the loop, so
  // each call reports only openings since the previous one.
  int Count() {
    int openings = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_OPEN) != 0) ++openings;
        // Events vary in length: the fixed header plus len bytes of name.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return openings;
  }

 private:
  int fd_;
};

// The About box and the licence agreement read the file once each time they are
// built, for all the texts they show; the About box's links open what it read then.
TEST(SettingsReads, TheAboutBoxAndTheLicenceReadTheFileOnceWhenBuilt) {
  // The file sets one address the About box's link must open and one author name for it to show.
  const ProgramTesting::SettingsFile settings(
      "[About]\nAuthorName=Someone\nMakerWebSiteAddress=https://site.example/\n");
  ProgramTesting::FreshMainWindow();
  std::vector<std::string> opened;
  // The links record the address they would open instead of opening it; the previous opener is put
  // back at the end.
  const Framework::AddressOpener previousOpener =
      Framework::SetAddressOpener([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
      });
  FileOpenings openings(ProgramTesting::SettingsFilePath());
  // The first Count drains anything queued since the watch was made, so the builds below start
  // from zero.
  ASSERT_EQ(openings.Count(), 0);

  const struct {
    const char* name;
    QWidget* (*build)();
  } windows[] = {
      {"About box", []() -> QWidget* { return winAbout(); }},
      {"licence agreement", []() -> QWidget* { return winLicense(); }},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    // Each build must open the file exactly once, however many texts it shows.
    window.build();
    EXPECT_EQ(openings.Count(), 1);
  }
  // Neither fetching the About box nor clicking its links opens the file again, so the links use
  // what the box read when it was built.
  winAbout()->lblLink_MouseDown(0, 0);
  winAbout()->imgDonate_MouseDown(0, 0);
  EXPECT_EQ(openings.Count(), 0);
  // The site address comes from the file and the donation page from the built-in value.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://site.example/", Settings::DonationPageAddress()}));
  Framework::SetAddressOpener(previousOpener);
  // A fresh window, so later tests do not meet the About box and licence agreement built here.
  ProgramTesting::FreshMainWindow();
}

// The key stands only in the program's read-only data and in the file; the test
// never copies it to the heap before it has looked there.
constexpr char kHeapKey[] = "SECRET-key-in-heap-0123456789abc";
// 32 bytes once the terminating zero is left out, an AES-256 key length.
static_assert(sizeof kHeapKey - 1 == 32);

TEST_F(SettingsFiles, AKeyReadForAPressLeavesNoCopyInMemory) {
  // The file is written with plain write calls straight from the constant, so no std::string or
  // QString ever holds the key.
  QDir().mkpath(QFileInfo(path).path());
  {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    constexpr std::string_view head = "[Keys]\nSymmetricKey32=";
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::write(fd, kHeapKey, 32), 32);
    ASSERT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
  }
  const std::string_view key(kHeapKey, 32);
  window->txaDecrypted()->SetText("text of the user");
  // Checked before the press, so any copy found afterwards comes from the press.
  ASSERT_EQ(CountInMemory(key), 0u) << "the key was in memory before the press";

  // Encrypt and Decrypt each read the key from the file.
  window->btnEncrypt()->click();
  window->btnDecrypt()->click();
  const std::size_t copies = CountInMemory(key);

  EXPECT_EQ(copies, 0u) << "copies of the key left in memory after a press";
  EXPECT_TRUE(errors.errors.empty());
  // The key is used only after the scan, so nothing this check does with it can be counted.
  EXPECT_EQ(SE::DecryptAES256(window->txaEncrypted()->Text(), key), "text of the user");
}

#endif
