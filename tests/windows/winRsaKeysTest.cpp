/*
 * Tests for the key window that winRsaKeys() returns, and how it shares a key pair through the
 * main window's pubKeyApp and privKeyApp. Opening fills both text areas from the main window, and
 * a new pair is made only when both keys are empty. Closing writes both texts back to whichever
 * main window exists at that moment, and calling winRsaKeys() again while the window is open keeps
 * any edits. IsKeyPair tests a pair by a round trip instead of comparing text. The fixture builds
 * a fresh main window for each test and records errors, message boxes and handler runs.
 */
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
  // True only when a fixed word encrypted with the public key decrypts back with the private key.
  // Any text that is not a matching pair makes this false.
  return SE::RSADecryptString(SE::RSAEncryptString("pair", publicKey), privateKey) == "pair";
}

class KeyWindow : public testing::Test {
 protected:
  void SetUp() override { main = ProgramTesting::FreshMainWindow(); }

  // Closes the key window as its close box does, and lets it go.
  static void CloseKeyWindow() {
    // Closing queues the deletion and running deferred deletes completes it, so the next
    // winRsaKeys() builds a new window and its Opening runs again.
    winRsaKeys()->close();
    GuiTesting::ProcessDeferredDeletes();
  }
  long OpeningsRun() const {
    // Counts only Opening runs recorded by this fixture's trace, which is created together with
    // the fixture.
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
  // The window is placed relative to its parent window rather than the screen; the next test
  // checks the result.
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
  // The first opening stored a real pair in the main window, and the key window shows exactly that
  // pair.
  const std::string publicKey = main->pubKeyApp;
  const std::string privateKey = main->privKeyApp;
  ASSERT_TRUE(IsKeyPair(publicKey, privateKey));
  // The private key is shown as it is: seeing it is what the window is for.
  EXPECT_EQ(keys->txaPublic()->Text(), publicKey);
  EXPECT_EQ(keys->txaPrivate()->Text(), privateKey);

  main->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("RSA-2048"));
  main->txaDecrypted()->SetText("secret");
  main->btnEncrypt()->click();
  // Encrypting with RSA-2048 uses the existing pair and replaces neither key.
  EXPECT_EQ(main->pubKeyApp, publicKey);
  EXPECT_EQ(main->privKeyApp, privateKey);
  EXPECT_EQ(SE::RSADecryptString(main->txaEncrypted()->Text(), privateKey), "secret");
  EXPECT_TRUE(errors.errors.empty());
}

// A new pair is made only where there is none: a key the user put there, public or
// private, is never replaced by "Encrypt" or by opening the key window.
TEST_F(KeyWindow, EncryptAndOpeningMakeAPairOnlyWhereBothKeysAreEmpty) {
  // Each action runs on each of the four key states with a new main window, so only the both-empty
  // case makes a pair; a single empty key is kept as it is.
  const struct {
    const char* name;
    const char* publicKey;
    const char* privateKey;
    bool makesPair;
  } cases[] = {
      {"both set", "public text", "private text", false},
      {"public key empty", "", "private text", false},
      {"private key empty", "public text", "", false},
      {"both empty", "", "", true},
  };
  const struct {
    const char* name;
    // A plain function pointer, because both lambdas capture nothing and convert to it.
    void (*run)(class winEncryption* window);
  } actions[] = {
      {"Encrypt with Base64", [](class winEncryption* window) { window->btnEncrypt()->click(); }},
      {"opening the key window", [](class winEncryption*) { winRsaKeys(); }},
  };
  for (const auto& action : actions) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(action.name) + ", " + c.name);
      main = ProgramTesting::FreshMainWindow();
      main->pubKeyApp = c.publicKey;
      main->privKeyApp = c.privateKey;
      action.run(main);
      if (c.makesPair) {
        EXPECT_TRUE(IsKeyPair(main->pubKeyApp, main->privKeyApp));
      } else {
        EXPECT_EQ(main->pubKeyApp, c.publicKey);
        EXPECT_EQ(main->privKeyApp, c.privateKey);
      }
      // When a key window exists, for example after the second action, its areas must match the
      // main window's keys.
      if (WindowTesting::CountOf<class winRsaKeys>() == 1) {
        EXPECT_EQ(winRsaKeys()->txaPublic()->Text(), main->pubKeyApp);
        EXPECT_EQ(winRsaKeys()->txaPrivate()->Text(), main->privKeyApp);
      }
    }
  }
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_TRUE(messageBoxes.shown.empty());
}

TEST_F(KeyWindow, ClosingWritesBothTextsBackExactlyKeysOrNot) {
  // The texts include CR LF, an embedded NUL kept by the explicit length of 13, and leading or
  // trailing spaces and CR. Each is written back byte for byte, and none has to be a valid key.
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
    // Each pass closes the window, so the next pass builds a new one.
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
  // Selecting all of the public text and deleting it must store an empty public key; closing does
  // not make a new pair in its place.
  QTest::keyClick(keys->txaPublic(), Qt::Key_Delete);
  CloseKeyWindow();
  EXPECT_EQ(main->pubKeyApp, "");
  EXPECT_EQ(main->privKeyApp, privateKey + "typed");
}

TEST_F(KeyWindow, ShownAgainWhileOpenKeepsTheEditsAndRunsNoSecondOpening) {
  class winRsaKeys* keys = winRsaKeys();
  keys->txaPublic()->SetText("edited");
  main->pubKeyApp = "changed meanwhile";
  // The open window is returned as it is: the edit stays, the main window's later change is not
  // loaded, and Opening does not run again.
  EXPECT_EQ(winRsaKeys(), keys);
  EXPECT_EQ(OpeningsRun(), 1);
  EXPECT_EQ(keys->txaPublic()->Text(), "edited");
  EXPECT_EQ(WindowTesting::CountOf<class winRsaKeys>(), 1);
}

// A recipient's public key pasted, the private area emptied: every "RSA-2048"
// Encrypt goes to the recipient, also after the key window was opened again.
TEST_F(KeyWindow, ARecipientsPublicKeyStaysWhenTheWindowOpensAgain) {
  const std::string recipientPublicKey = MethodExpectations::TestKeyPair().at(SE::kPublicKeyEntry);
  const std::string recipientPrivateKey =
      MethodExpectations::TestKeyPair().at(SE::kPrivateKeyEntry);
  main->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("RSA-2048"));
  main->txaDecrypted()->SetText("for the recipient");
  class winRsaKeys* keys = winRsaKeys();
  // Only the recipient's public key is kept, so Encrypt uses it, and only the recipient's private
  // key can decrypt the result.
  keys->txaPublic()->SetText(recipientPublicKey);
  keys->txaPrivate()->SetText("");
  CloseKeyWindow();

  main->btnEncrypt()->click();
  EXPECT_EQ(SE::RSADecryptString(main->txaEncrypted()->Text(), recipientPrivateKey),
            "for the recipient");

  keys = winRsaKeys();
  // The second opening runs, but with a public key present it makes no new pair and shows the
  // stored keys as they are.
  EXPECT_EQ(OpeningsRun(), 2);
  EXPECT_EQ(main->pubKeyApp, recipientPublicKey);
  EXPECT_EQ(main->privKeyApp, "");
  EXPECT_EQ(keys->txaPublic()->Text(), recipientPublicKey);
  EXPECT_EQ(keys->txaPrivate()->Text(), "");
  CloseKeyWindow();

  main->btnEncrypt()->click();
  EXPECT_EQ(SE::RSADecryptString(main->txaEncrypted()->Text(), recipientPrivateKey),
            "for the recipient");
  EXPECT_EQ(main->pubKeyApp, recipientPublicKey);
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_TRUE(messageBoxes.shown.empty());
}

TEST_F(KeyWindow, ClosingOverwritesWhatTheMainWindowHoldsByThen) {
  class winRsaKeys* keys = winRsaKeys();
  const std::string shownPublicKey = keys->txaPublic()->Text();
  main->pubKeyApp = "changed meanwhile";
  main->privKeyApp = "";
  // Closing writes the texts shown at opening over the main window's later changes; the result is
  // again the pair that was shown.
  CloseKeyWindow();
  EXPECT_EQ(main->pubKeyApp, shownPublicKey);
  EXPECT_TRUE(IsKeyPair(main->pubKeyApp, main->privKeyApp));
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
