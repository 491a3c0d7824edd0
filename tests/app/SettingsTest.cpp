#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/ProgramTesting.h"
#include "app/Settings.h"

namespace {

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
  const QString path = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                 Settings::kOrganisation, Settings::kApplication)
                           .fileName();
  ASSERT_TRUE(path.startsWith(ProgramTesting::SettingsFolder())) << path.toStdString();
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "[Keys]\n"
      "SymmetricKey32=\"0123456789abcdef0123456789ABCDEF\"\n"
      "SymmetricKey64=\"short=key;with specials\"\n"
      "[About]\n"
      "ReleaseDate=March 1, 2025\n"
      "AuthorName=\"J\xC3\xA9r\xC3\xB4me\"\n");
  file.close();

  EXPECT_EQ(Settings::SymmetricKey32(), "0123456789abcdef0123456789ABCDEF");
  EXPECT_EQ(Settings::SymmetricKey64(), "short=key;with specials");  // no length check here
  EXPECT_EQ(Settings::ReleaseDate(), "March 1, 2025");
  EXPECT_EQ(Settings::AuthorName(), "J\xC3\xA9r\xC3\xB4me");
  // What the file leaves out keeps its built-in value.
  EXPECT_EQ(Settings::SymmetricKey128().size(), 128u);
  EXPECT_EQ(Settings::MakerWebDomain(), "www.example.com");

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(Settings::SymmetricKey32().size(), 32u);
  EXPECT_NE(Settings::SymmetricKey32(), "0123456789abcdef0123456789ABCDEF");
}

}  // namespace
