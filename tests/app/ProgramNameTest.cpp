#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "app/App.h"
#include "app/ProgramName.h"

namespace {

TEST(ProgramName, DropsAFourCharacterExtensionAndKeepsANameWithoutOne) {
  struct Case {
    const char* displayName;
    const char* programName;
  };
  const Case cases[] = {
      {"Zelmora Encryption.exe", "Zelmora Encryption"},
      {"Zelmora Encryption", "Zelmora Encryption"},
      {"Zelmora Encryption.EXE", "Zelmora Encryption"},
      // Characters, not bytes: the name before the extension keeps every byte.
      {"Zelm\xC3\xB6ra \xC3\x8Bncryption.exe", "Zelm\xC3\xB6ra \xC3\x8Bncryption"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.exe", "\xE6\x97\xA5\xE6\x9C\xAC"},
      // An extension of characters outside ASCII is still four characters long.
      {"Zelmora.\xC3\xA9x\xC3\xA9", "Zelmora"},
      {"Zelmora.\xF0\x9F\x94\x92\xF0\x9F\x94\x92\xF0\x9F\x94\x92", "Zelmora"},
      // Fewer than three characters after the dot, counted as characters: six bytes
      // are two characters here.
      {"Zelmora.\xE6\x97\xA5\xE6\x9C\xAC", "Zelmora.\xE6\x97\xA5\xE6\x9C\xAC"},
      {"archive.tar.gz", "archive.tar.gz"},
      {"Zelmora.", "Zelmora."},
      {"Zelmora.exec", "Zelmora.exec"},
      // Nine characters without an extension keep all nine.
      {"Encryptor", "Encryptor"},
      {"abc", "abc"},
      {"", ""},
      {".exe", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramNameOf(c.displayName), c.programName) << c.displayName;
  }
}

TEST(ProgramName, ComesFromTheRunningExecutablesDisplayName) {
  const std::string displayName = App()->ExecutableDisplayName();
  EXPECT_EQ(displayName,
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
  EXPECT_EQ(ProgramName(), ProgramNameOf(displayName));
#if !defined(_WIN32)
  // This test program, like the program itself here, has no extension.
  EXPECT_EQ(ProgramName(), displayName);
#endif
}

}  // namespace
