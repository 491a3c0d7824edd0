/*
 * Checks the main window's menu bar against a fixed table: the five top-level menus in their shown
 * order, and each item's name, caption, shortcut, separator state and place in its menu. It also
 * checks that the window's item accessors each find the item of their name, and that the edit
 * shortcuts act on a focused text area.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QTest>
#include <functional>
#include <string>

#include "app/MainMenuBar.h"
#include "support/ProgramTesting.h"
#include "windows/winEncryption.h"

namespace {

// One expected menu item: the name of the menu holding it, its own name, its caption (with &
// before the mnemonic letter) and its shortcut.
struct Row {
  std::string menu;
  std::string name;
  std::string text;      // a separator has none: it is a line only
  std::string shortcut;  // portable text; "-" for a separator, which has none
};

// The menu bar as the user sees it, menu by menu, item by item.
const Row kMenuTree[] = {
    {"FileMenu", "FileQuit", "E&xit", ""},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z"},
    {"EditMenu", "EditSeparator1", "", "-"},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X"},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C"},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V"},
    {"EditMenu", "EditClear", "&Delete", ""},
    {"EditMenu", "EditSeparator2", "", "-"},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A"},
    {"ShowKeysMenu", "ShowKeysRSA2048", "RSA-2048", ""},
    {"PasswordsMenu", "GenerateSecurePassword", "Generate Secure Password", ""},
    {"HelpMenu", "HelpAbout", "About", ""},
    {"HelpMenu", "HelpLicenseAgreement", "License Agreement", ""},
};

TEST(MainMenuBar, HasFiveMenusInOrder) {
  class MainMenuBar* bar = MainMenuBar();
  const std::pair<const char*, const char*> menus[] = {{"FileMenu", "&File"},
                                                       {"EditMenu", "&Edit"},
                                                       {"ShowKeysMenu", "Show Keys"},
                                                       {"PasswordsMenu", "Passwords"},
                                                       {"HelpMenu", "&Help"}};
  // The bar's own count and the list of actions Qt shows must both hold exactly five entries, so
  // no menu is added behind the table's back.
  ASSERT_EQ(bar->Count(), 5);
  ASSERT_EQ(bar->actions().size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar->Item(i)->Name(), menus[i].first);
    EXPECT_EQ(bar->Item(i)->text().toStdString(), menus[i].second);
    EXPECT_EQ(bar->actions()[i], bar->Item(i));  // shown in this order
    // Top-level menus have no shortcut; their mnemonic comes only from the & in the caption.
    EXPECT_TRUE(bar->Item(i)->shortcut().isEmpty());
  }
}

TEST(MainMenuBar, EveryItemHasItsTextAndShortcutInOrder) {
  class MainMenuBar* bar = MainMenuBar();
  // position counts the rows met so far for each menu, so the rows of one menu in kMenuTree must
  // stand in the order the menu shows them.
  std::map<std::string, int> position;
  for (const Row& row : kMenuTree) {
    SCOPED_TRACE(row.name);
    Framework::MenuItem* menu = bar->Child(row.menu);
    ASSERT_NE(menu, nullptr);
    // A menu not yet met starts at 0 through std::map's value-initialisation, and the
    // post-increment gives its rows 0, 1, 2 and so on; EditMenu's eight rows get indexes 0 to 7.
    const int index = position[row.menu]++;
    Framework::MenuItem* item = menu->Item(index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), row.name);
    EXPECT_EQ(item->text().toStdString(), row.text);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->AutoEnabled());
    // The same item must stand at that index in the submenu Qt displays. QList::value returns null
    // past the end, so a missing action fails the comparison instead of reading out of range.
    EXPECT_EQ(menu->Submenu()->actions().value(index), item);
    if (row.shortcut == "-") {
      EXPECT_TRUE(item->isSeparator());
    } else {
      EXPECT_FALSE(item->isSeparator());
      EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText).toStdString(), row.shortcut);
    }
    // Only the Exit row may be a quit item, and it must be one; every other row must not.
    EXPECT_EQ(dynamic_cast<Framework::QuitMenuItem*>(item) != nullptr, row.name == "FileQuit");
  }
  // After the loop, count holds the number of rows per menu, so each menu must have exactly as
  // many items as the table lists, with none extra at its end.
  for (const auto& [menu, count] : position) EXPECT_EQ(bar->Child(menu)->Count(), count) << menu;
}

TEST(MainMenuBar, TheMainWindowsItemAccessorsFindTheItemsByName) {
  class winEncryption* window = winEncryption();
  using Accessor = std::function<Framework::MenuItem*()>;
  // Each accessor must return the item whose Name matches the name it is paired with. The lambdas
  // capture window by reference and are called only inside this test.
  const std::pair<const char*, Accessor> accessors[] = {
      {"HelpMenu", [&] { return window->HelpMenu(); }},
      {"HelpLicenseAgreement", [&] { return window->HelpLicenseAgreement(); }},
      {"HelpAbout", [&] { return window->HelpAbout(); }},
      {"PasswordsMenu", [&] { return window->PasswordsMenu(); }},
      {"GenerateSecurePassword", [&] { return window->GenerateSecurePassword(); }},
      {"ShowKeysMenu", [&] { return window->ShowKeysMenu(); }},
      {"ShowKeysRSA2048", [&] { return window->ShowKeysRSA2048(); }},
      {"EditMenu", [&] { return window->EditMenu(); }},
      {"EditSelectAll", [&] { return window->EditSelectAll(); }},
      {"EditSeparator2", [&] { return window->EditSeparator2(); }},
      {"EditClear", [&] { return window->EditClear(); }},
      {"EditPaste", [&] { return window->EditPaste(); }},
      {"EditCopy", [&] { return window->EditCopy(); }},
      {"EditCut", [&] { return window->EditCut(); }},
      {"EditSeparator1", [&] { return window->EditSeparator1(); }},
      {"EditUndo", [&] { return window->EditUndo(); }},
      {"FileMenu", [&] { return window->FileMenu(); }},
      {"FileQuit", [&] { return window->FileQuit(); }},
  };
  for (const auto& [name, accessor] : accessors) {
    Framework::MenuItem* item = accessor();
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->Name(), name);
  }
}

// The edit shortcuts typed into the left text area of the main window.
TEST(MainMenuBar, EditShortcutsReachTheFocusedTextArea) {
  // A fresh window, so text, undo history and focus left by earlier tests cannot change what the
  // shortcuts do.
  class winEncryption* window = ProgramTesting::FreshMainWindow();
  // Key clicks reach only an active window; without this wait they could arrive before the window
  // takes focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Framework::TextArea* area = window->txaDecrypted();
  area->setFocus();
  QTest::keyClicks(area, "secret");
  QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(area->textCursor().selectedText(), "secret");
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "secret");
  // Cut empties the area and leaves "secret" on the clipboard for the two pastes below.
  QTest::keyClick(area, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(area->Text(), "");
  QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(area->Text(), "secretsecret");
  // One undo takes back only the last paste, leaving the text of the first.
  QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(area->Text(), "secret");
}

}  // namespace
