#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <cstdlib>
#include <string>

#include "string_encryption/StringEncryption.h"
#include "support/ControlChecks.h"
#include "support/GuiTesting.h"
#include "support/MethodExpectations.h"
#include "support/ProgramTesting.h"
#include "support/WindowTesting.h"
#include "windows/winEncryption.h"
#include "windows/winRsaKeys.h"

namespace {

namespace SE = StringEncryption;

bool IsKeyPair(const std::string& publicKey, const std::string& privateKey) {
  return SE::RSADecryptString(SE::RSAEncryptString("pair", publicKey), privateKey) == "pair";
}

class KeyWindow : public testing::Test {
 protected:
  void SetUp() override { main = ProgramTesting::FreshMainWindow(); }

  // Closes the key window as its close box does, and lets it go.
  static void CloseKeyWindow() {
    winRsaKeys()->close();
    GuiTesting::ProcessDeferredDeletes();
  }
  long OpeningsRun() const {
    return WindowTesting::TimesRun(trace.names, "winRsaKeys.Event_Opening");
  }

  GuiTesting::ErrorRecorder errors;
  GuiTesting::MessageBoxRecorder messageBoxes;
  GuiTesting::HandlerTrace trace;
  class winEncryption* main = nullptr;
};

TEST_F(KeyWindow, FrameIsTitled800By400VisibleAndNotResizable) {
  class winRsaKeys* keys = winRsaKeys();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(keys));
  EXPECT_EQ(keys->windowTitle(), "Zelmora Encryption - RSA Keys");
  EXPECT_EQ(keys->ContentArea()->size(), QSize(800, 400));
  EXPECT_EQ(keys->size(), QSize(800, 400));  // no menu bar
  EXPECT_EQ(keys->WindowMenuBar(), nullptr);
  ControlChecks::ExpectFixedWithCloseAndMinimiseBoxes(keys);
  EXPECT_EQ(keys->Settings().placement, Framework::Placement::ParentWindow);
  EXPECT_EQ(keys->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
}

TEST_F(KeyWindow, OpensCentredOnTheMainWindow) {
  // Away from the screen's centre, so that the two placements differ.
  main->move(0, 0);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  class winRsaKeys* keys = winRsaKeys();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(keys));
  const QPoint offset = keys->frameGeometry().center() - main->frameGeometry().center();
  // Within the frame's border, which is known only once the window is shown.
  EXPECT_LE(std::abs(offset.x()), 2) << offset.x();
  EXPECT_LE(std::abs(offset.y()), 2) << offset.y();
}

TEST_F(KeyWindow, FourControlsByNameAtTheirPlacesInCreationOrder) {
  class winRsaKeys* keys = winRsaKeys();
  // clang-format off
  const ControlChecks::ControlRow rows[] = {
      {"txaPublic", keys->txaPublic(), {10, 40, 385, 350}, 12, false, Qt::ClickFocus},
      {"txaPrivate", keys->txaPrivate(), {407, 40, 385, 350}, 0, false, Qt::StrongFocus},
      {"lblPublic", keys->lblPublic(), {10, 8, 100, 25}, 16, true, Qt::NoFocus, "Public Key:"},
      {"lblPrivate", keys->lblPrivate(), {407, 8, 100, 25}, 16, true, Qt::NoFocus,
       "Private Key:"},
  };
  // clang-format on
  ControlChecks::ExpectControls(keys->ContentArea(), rows);
}

TEST_F(KeyWindow, FirstOpeningMakesAPairThatTheNextEncryptUses) {
  class winRsaKeys* keys = winRsaKeys();
  const std::string publicKey = main->pubKeyApp;
  const std::string privateKey = main->privKeyApp;
  ASSERT_TRUE(IsKeyPair(publicKey, privateKey));
  // The private key is shown as it is: seeing it is what the window is for.
  EXPECT_EQ(keys->txaPublic()->Text(), publicKey);
  EXPECT_EQ(keys->txaPrivate()->Text(), privateKey);

  main->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("RSA-2048"));
  main->txaDecrypted()->SetText("secret");
  main->btnEncrypt()->click();
  EXPECT_EQ(main->pubKeyApp, publicKey);
  EXPECT_EQ(main->privKeyApp, privateKey);
  EXPECT_EQ(SE::RSADecryptString(main->txaEncrypted()->Text(), privateKey), "secret");
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(KeyWindow, OpeningLooksAtThePrivateKeyAlone) {
  const struct {
    const char* name;
    const char* publicKey;
    const char* privateKey;
    bool makesPair;
  } cases[] = {
      {"both set", "public text", "private text", false},
      {"public key empty", "", "private text", false},
      {"private key empty", "public text", "", true},
      {"both empty", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    main = ProgramTesting::FreshMainWindow();
    main->pubKeyApp = c.publicKey;
    main->privKeyApp = c.privateKey;
    class winRsaKeys* keys = winRsaKeys();
    if (c.makesPair) {
      EXPECT_NE(main->pubKeyApp, c.publicKey);
      EXPECT_TRUE(IsKeyPair(main->pubKeyApp, main->privKeyApp));
    } else {
      EXPECT_EQ(main->pubKeyApp, c.publicKey);
      EXPECT_EQ(main->privKeyApp, c.privateKey);
    }
    EXPECT_EQ(keys->txaPublic()->Text(), main->pubKeyApp);
    EXPECT_EQ(keys->txaPrivate()->Text(), main->privKeyApp);
  }
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(KeyWindow, ClosingWritesBothTextsBackExactlyKeysOrNot) {
  const std::string texts[][2] = {
      {"not a key\r\nat all", std::string("nul\0inside\xE2\x80\xA8", 13)},
      {"", ""},
      {" -----BEGIN PUBLIC KEY----- ", "\xC2\xA0trailing\r"},
  };
  for (const auto& [publicText, privateText] : texts) {
    SCOPED_TRACE(publicText);
    class winRsaKeys* keys = winRsaKeys();
    keys->txaPublic()->SetText(publicText);
    keys->txaPrivate()->SetText(privateText);
    CloseKeyWindow();
    EXPECT_EQ(main->pubKeyApp, publicText);
    EXPECT_EQ(main->privKeyApp, privateText);
  }
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(KeyWindow, ClosingStoresWhatTheUserTyped) {
  class winRsaKeys* keys = winRsaKeys();
  const std::string privateKey = main->privKeyApp;
  keys->txaPrivate()->setFocus();
  keys->txaPrivate()->moveCursor(QTextCursor::End);
  QTest::keyClicks(keys->txaPrivate(), "typed");
  keys->txaPublic()->selectAll();
  keys->txaPublic()->setFocus();
  QTest::keyClick(keys->txaPublic(), Qt::Key_Delete);
  CloseKeyWindow();
  EXPECT_EQ(main->pubKeyApp, "");
  EXPECT_EQ(main->privKeyApp, privateKey + "typed");
}

TEST_F(KeyWindow, ShownAgainWhileOpenKeepsTheEditsAndRunsNoSecondOpening) {
  class winRsaKeys* keys = winRsaKeys();
  keys->txaPublic()->SetText("edited");
  main->pubKeyApp = "changed meanwhile";
  EXPECT_EQ(winRsaKeys(), keys);
  EXPECT_EQ(OpeningsRun(), 1);
  EXPECT_EQ(keys->txaPublic()->Text(), "edited");
  EXPECT_EQ(WindowTesting::CountOf<class winRsaKeys>(), 1);
}

TEST_F(KeyWindow, ReopenedAfterThePrivateKeyWasEmptiedMakesANewPair) {
  class winRsaKeys* keys = winRsaKeys();
  const std::string firstPublicKey = main->pubKeyApp;
  keys->txaPrivate()->SetText("");
  CloseKeyWindow();
  ASSERT_EQ(main->privKeyApp, "");

  keys = winRsaKeys();
  EXPECT_EQ(OpeningsRun(), 2);
  EXPECT_NE(main->pubKeyApp, firstPublicKey);
  EXPECT_TRUE(IsKeyPair(main->pubKeyApp, main->privKeyApp));
  EXPECT_EQ(keys->txaPublic()->Text(), main->pubKeyApp);
  EXPECT_EQ(keys->txaPrivate()->Text(), main->privKeyApp);
}

TEST_F(KeyWindow, APairThatEncryptMadeWhileOpenIsOverwrittenAtClosing) {
  main->privKeyApp = "private text";
  winRsaKeys();  // makes nothing: the private key is there, the public one is not
  ASSERT_EQ(main->pubKeyApp, "");
  main->btnEncrypt()->click();
  ASSERT_NE(main->pubKeyApp, "");
  CloseKeyWindow();
  EXPECT_EQ(main->pubKeyApp, "");
  EXPECT_EQ(main->privKeyApp, "private text");
}

TEST_F(KeyWindow, ClosingReachesTheMainWindowThatLivesThen) {
  winRsaKeys()->txaPublic()->SetText("public text");
  winRsaKeys()->txaPrivate()->SetText("private text");
  // Gone without closing, which would quit.
  delete main;
  CloseKeyWindow();
  class winEncryption* rebuilt = winEncryption();
  EXPECT_EQ(rebuilt->pubKeyApp, "public text");
  EXPECT_EQ(rebuilt->privKeyApp, "private text");
}

}  // namespace
