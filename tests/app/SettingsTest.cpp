#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "string_encryption/StringEncryption.h"
#include "support/GuiTesting.h"
#include "support/MethodExpectations.h"
#include "support/ProgramTesting.h"
#include "windows/winEncryption.h"

namespace {

namespace SE = StringEncryption;

TEST(Settings, TheBuiltInKeysHaveTheirLengthsInBytesAndCharacters) {
  const std::string key32 = Settings::SymmetricKey32();
  ASSERT_EQ(key32.size(), 32u);
  for (const char c : key32) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not printable ASCII";
  EXPECT_EQ(Settings::SymmetricKey64(), key32 + key32);
  EXPECT_EQ(Settings::SymmetricKey128(), key32 + key32 + key32 + key32);
}

TEST(Settings, EveryTextHasABuiltInValue) {
  for (const std::string& text :
       {Settings::MakerWebSiteAddress(), Settings::MakerWebDomain(), Settings::MakerSupportEmail(),
        Settings::DonationPageAddress(), Settings::AuthorName(), Settings::ReleaseDate()}) {
    EXPECT_FALSE(text.empty());
  }
}

TEST(Settings, TheUsersFileOverridesAnyValueExactly) {
  const std::string builtInKey32 = Settings::SymmetricKey32();
  {
    const ProgramTesting::SettingsFile settings(
        "[Keys]\n"
        "SymmetricKey32=\"0123456789abcdef0123456789ABCDEF\"\n"
        "SymmetricKey64=\"short=key;with specials\"\n"
        "[About]\n"
        "ReleaseDate=March 1, 2025\n"
        "AuthorName=\"J\xC3\xA9r\xC3\xB4me\"\n");

    EXPECT_EQ(Settings::SymmetricKey32(), "0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(Settings::SymmetricKey64(), "short=key;with specials");  // no length check here
    EXPECT_EQ(Settings::ReleaseDate(), "March 1, 2025");
    EXPECT_EQ(Settings::AuthorName(), "J\xC3\xA9r\xC3\xB4me");
    // What the file leaves out keeps its built-in value.
    EXPECT_EQ(Settings::SymmetricKey128(),
              builtInKey32 + builtInKey32 + builtInKey32 + builtInKey32);
    EXPECT_EQ(Settings::MakerWebDomain(), "www.example.com");
  }
  EXPECT_EQ(Settings::SymmetricKey32(), builtInKey32);
}

// A 32-byte AES-256 key that starts with the given bytes; keys under test carry
// "SECRET" so that a test can tell that no message shows them.
std::string Key32(const std::string& start) {
  std::string key = start + "SECRET";
  key.resize(32, 'k');
  return key;
}

// What stands where the settings file is looked for.
enum class Found { Nothing, File, Folder, LinkToNowhere };

struct SettingsCase {
  const char* name;
  Found found;
  std::string contents;
  // The key a press uses; none where the press must stop with an error.
  std::optional<std::string> key;
  // Where the press stops: what its message names beside the file.
  std::vector<std::string> named = {};
};

const std::string kBuiltIn = "built-in";

std::vector<SettingsCase> SettingsCases() {
  const std::string plain = Key32("plain");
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

      {"folder in place of the file", Found::Folder, "", std::nullopt, {"is a folder"}},
      {"file that cannot be read", Found::LinkToNowhere, "", std::nullopt, {"cannot be read"}},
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
  };
}

class SettingsFiles : public testing::Test {
 protected:
  void SetUp() override {
    window = ProgramTesting::FreshMainWindow();
    window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("AES-256"));
  }
  void TearDown() override { Remove(); }

  void Make(const SettingsCase& c) {
    QDir().mkpath(QFileInfo(path).path());
    switch (c.found) {
      case Found::Nothing:
        break;
      case Found::File: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents.data(), static_cast<qint64>(c.contents.size()));
        break;
      }
      case Found::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
      case Found::LinkToNowhere:
        ASSERT_TRUE(QFile::link(path + ".missing", path));
        break;
    }
  }
  void Remove() {
    QFile::remove(path);
    QDir().rmdir(path);
  }

  const QString path = ProgramTesting::SettingsFilePath();
  GuiTesting::ErrorRecorder errors;
  class winEncryption* window = nullptr;
};

TEST_F(SettingsFiles, APressUsesTheKeyAsWrittenOrStopsNamingTheFault) {
  const std::string builtInKey = Settings::SymmetricKey32();
  const std::string builtInAuthor = Settings::AuthorName();
  const std::string userText = "text of the user";
  const std::string cipherBefore = SE::EncryptAES256("cipher text before", builtInKey);

  for (const SettingsCase& c : SettingsCases()) {
    SCOPED_TRACE(c.name);
    Make(c);
    errors.errors.clear();
    window->txaDecrypted()->SetText(userText);
    window->txaEncrypted()->SetText(cipherBefore);
    window->btnEncrypt()->click();
    const std::string encrypted = window->txaEncrypted()->Text();

    if (c.key) {
      const std::string key = *c.key == kBuiltIn ? builtInKey : *c.key;
      EXPECT_TRUE(errors.errors.empty()) << errors.errors.front().message;
      EXPECT_EQ(SE::DecryptAES256(encrypted, key), userText);
      // Decrypt reads the same key.
      window->btnDecrypt()->click();
      EXPECT_EQ(window->txaDecrypted()->Text(), userText);
      EXPECT_TRUE(errors.errors.empty());
    } else {
      // Encrypt and Decrypt both stop; neither area loses its text.
      EXPECT_EQ(encrypted, cipherBefore);
      window->btnDecrypt()->click();
      EXPECT_EQ(window->txaDecrypted()->Text(), userText);
      ASSERT_EQ(errors.errors.size(), 2u);
      for (const auto& error : errors.errors) {
        EXPECT_EQ(error.kind, "RuntimeException");
        EXPECT_TRUE(error.message.starts_with("The settings file \"" + path.toStdString() + "\""))
            << error.message;
        for (const std::string& part : c.named)
          EXPECT_NE(error.message.find(part), std::string::npos) << error.message;
        EXPECT_EQ(error.message.find("SECRET"), std::string::npos) << error.message;
      }
      // The other keys stop too; the texts keep their built-in values.
      EXPECT_THROW(Settings::SymmetricKey64(), RuntimeException);
      EXPECT_THROW(Settings::SymmetricKey128(), RuntimeException);
      EXPECT_EQ(Settings::AuthorName(), builtInAuthor);
      // A method without a key goes on working.
      window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("Hash256"));
      window->btnEncrypt()->click();
      EXPECT_EQ(window->txaEncrypted()->Text(), SE::EncodeHash256(userText));
      window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("AES-256"));
    }
    Remove();
  }
}

}  // namespace
