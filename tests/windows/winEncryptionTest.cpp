/*
 * Tests for the main window that ProgramTesting::FreshMainWindow builds: a fixed 800 by 600
 * content area under a menu bar, seven controls placed in creation order, a method popup whose
 * rows match MethodExpectations, Decrypt disabled exactly while a one-way method is selected, and
 * text areas that return any bytes unchanged. The fixture gives each test a new window and waits
 * until it is exposed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "support/ControlChecks.h"
#include "support/MethodExpectations.h"
#include "support/ProgramTesting.h"
#include "windows/EncryptionMethods.h"
#include "windows/winEncryption.h"

namespace {

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    window = ProgramTesting::FreshMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }

  class winEncryption* window = nullptr;
};

TEST_F(MainWindow, FrameIsTitled800By600AndNotResizable) {
  EXPECT_EQ(window->windowTitle(), "Zelmora Encryption");
  EXPECT_EQ(window->ContentArea()->size(), QSize(800, 600));
  EXPECT_EQ(window->width(), 800);
  // The 600 covers only the content area; the outer height adds the menu bar on top.
  EXPECT_EQ(window->height(), 600 + window->WindowMenuBar()->height());
  ControlChecks::ExpectFixedWithCloseAndMinimiseBoxes(window);
  // The window's own white is switched off: the system's background shows.
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
}

TEST_F(MainWindow, SevenControlsByNameAtTheirPlacesInCreationOrder) {
  // None is reached with Tab; the text areas still take the focus when clicked.
  // clang-format off
  const ControlChecks::ControlRow rows[] = {
      {"btnDecrypt", window->btnDecrypt(), {555, 7, 80, 22}, 12, true, Qt::NoFocus, "Decrypt"},
      {"txaDecrypted", window->txaDecrypted(), {10, 58, 385, 532}, 12, false, Qt::ClickFocus, ""},
      {"txaEncrypted", window->txaEncrypted(), {407, 58, 385, 532}, 0, false, Qt::ClickFocus, ""},
      {"btnEncrypt", window->btnEncrypt(), {155, 7, 80, 22}, 12, true, Qt::NoFocus, "Encrypt"},
      {"popEncryption", window->popEncryption(), {271, 7, 260, 22}, 14, true, Qt::NoFocus,
       "Base64"},
      {"lblClearString", window->lblClearString(), {10, 34, 136, 20}, 14, true, Qt::NoFocus,
       "Clear String:"},
      {"lblEncryptedString", window->lblEncryptedString(), {407, 34, 136, 20}, 14, true,
       Qt::NoFocus, "Encrypted String:"},
  };
  // clang-format on
  ControlChecks::ExpectControls(window->ContentArea(), rows);
}

TEST_F(MainWindow, EveryRowShowsWholeWithoutCoveringTheButtons) {
  const QRect popup = window->popEncryption()->geometry();
  // The popup must lie strictly between the two buttons and be no narrower than its size hint, so
  // no row is clipped.
  EXPECT_LT(window->btnEncrypt()->geometry().right(), popup.left());
  EXPECT_LT(popup.right(), window->btnDecrypt()->geometry().left());
  EXPECT_GE(popup.width(), window->popEncryption()->sizeHint().width());
}

TEST_F(MainWindow, StartsWithBase64SelectedBothButtonsEnabledAndNoKeyPair) {
  // The expectations stand in the order the popup shows the rows.
  const std::vector<MethodExpectations::MethodExpectation> rows =
      MethodExpectations::Expectations();
  Framework::PopupMenu* popup = window->popEncryption();
  ASSERT_EQ(popup->RowCount(), static_cast<int>(rows.size()));
  for (int i = 0; i < popup->RowCount(); ++i) EXPECT_EQ(popup->RowText(i), rows[i].row);
  EXPECT_EQ(popup->SelectedRowIndex(), 0);
  EXPECT_TRUE(window->btnDecrypt()->isEnabled());
  EXPECT_TRUE(window->btnEncrypt()->isEnabled());
  // No key pair exists until Encrypt or the key window makes one.
  EXPECT_EQ(window->pubKeyApp, "");
  EXPECT_EQ(window->privKeyApp, "");
}

TEST_F(MainWindow, DecryptIsDisabledExactlyWhileAOneWayRowIsSelected) {
  // The text includes a CR LF pair and non-ASCII bytes, and the right text is built with an
  // explicit length of 12 so that its embedded NUL and the byte after it are kept.
  const std::string left = "left\r\n\xC2\xA0";
  const std::string right = std::string("cipher\0text\xFF", 12);
  window->txaDecrypted()->SetText(left);
  window->txaEncrypted()->SetText(right);
  std::set<int> oneWay;
  for (const auto& [index, method] : MethodExpectations::TableMethods()) {
    if (method.OneWay()) oneWay.insert(index);
  }
  const int rows = static_cast<int>(kEncryptionMethods.size());
  // Every row after every other, so each is reached from a one-way and a two-way row.
  for (int from = 0; from < rows; ++from) {
    // Every ordered pair of different rows is visited; with n rows that is n times n-1 switches,
    // so each row is reached both from a one-way row and from a two-way row.
    for (int to = 0; to < rows; ++to) {
      if (from == to) continue;
      window->popEncryption()->SetSelectedRowIndex(from);
      window->popEncryption()->SetSelectedRowIndex(to);
      EXPECT_EQ(window->btnDecrypt()->isEnabled(), oneWay.count(to) == 0)
          << "row " << to << " after " << from;
      EXPECT_TRUE(window->btnEncrypt()->isEnabled());
    }
  }
  // Switching rows must not touch either text, mark it as edited, or make a key pair.
  EXPECT_EQ(window->txaDecrypted()->Text(), left);
  EXPECT_EQ(window->txaEncrypted()->Text(), right);
  EXPECT_FALSE(window->txaDecrypted()->Edited());
  EXPECT_FALSE(window->txaEncrypted()->Edited());
  EXPECT_EQ(window->pubKeyApp, "");
}

TEST_F(MainWindow, NoRowSelectedLeavesDecryptEnabled) {
  window->popEncryption()->SetSelectedRowIndex(MethodExpectations::RowIndex("Hash256"));
  ASSERT_FALSE(window->btnDecrypt()->isEnabled());
  // Index -1 clears the selection, and Decrypt is enabled again even though Hash256 was selected
  // before.
  window->popEncryption()->SetSelectedRowIndex(-1);
  EXPECT_TRUE(window->btnDecrypt()->isEnabled());
}

TEST_F(MainWindow, TextAreasHandBackExactlyWhatWasSet) {
  // Lone CR, CR LF, the encoded separators, an embedded NUL and invalid UTF-8 must all come back
  // byte for byte. The two explicit lengths, 7 and 18, keep every byte after each NUL.
  const std::string values[] = {
      "cr\rcr",
      "crlf\r\ncrlf",
      "u2028\xE2\x80\xA8u2028",
      "u2029\xE2\x80\xA9u2029",
      "nbsp\xC2\xA0nbsp",
      std::string("nul\0nul", 7),
      std::string("\x93\xFE\0\x80 invalid UTF-8", 18),
  };
  for (Framework::TextArea* area : {window->txaDecrypted(), window->txaEncrypted()}) {
    for (const std::string& value : values) {
      area->SetText(value);
      EXPECT_EQ(area->Text(), value)
          << area->objectName().toStdString() << " " << testing::PrintToString(value);
    }
  }
}

TEST_F(MainWindow, TabInsertsNoTabCharacter) {
  Framework::TextArea* area = window->txaDecrypted();
  area->setFocus();
  QTest::keyClicks(area, "a");
  // The Tab key must not insert a tab character into the text.
  QTest::keyClick(area, Qt::Key_Tab);
  QTest::keyClicks(area, "b");
  EXPECT_EQ(area->Text().find('\t'), std::string::npos);
}

}  // namespace
