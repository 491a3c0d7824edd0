#include "app/MainMenuBar.h"

#include <QPointer>
#include <initializer_list>

namespace {

enum class ItemKind { Plain, Separator, Quit };

struct ItemRow {
  const char* name;
  const char* text;
  const char* shortcut;
  ItemKind kind = ItemKind::Plain;
};

// Creates the menu, appends it to the bar, then creates its items in order and
// appends each to the menu found by name. Separators get no shortcut setting.
void BuildMenu(Framework::MenuBar& bar, const char* menuName, const char* menuText,
               std::initializer_list<ItemRow> items) {
  auto* menu = new Framework::MenuItem;
  menu->SetName(menuName);
  menu->SetAutoEnabled(true);
  menu->SetText(menuText);
  menu->setVisible(true);
  menu->SetShortcut("");
  bar.Append(menu);

  for (const ItemRow& row : items) {
    Framework::MenuItem* item =
        row.kind == ItemKind::Quit ? new Framework::QuitMenuItem : new Framework::MenuItem;
    item->SetName(row.name);
    item->SetAutoEnabled(true);
    item->SetText(row.text);
    item->setVisible(true);
    if (row.kind != ItemKind::Separator) item->SetShortcut(row.shortcut);
    bar.Child(menuName)->Append(item);
  }
}

}  // namespace

MainMenuBar::MainMenuBar() {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
  Untitled4();
}

void MainMenuBar::Untitled0() {
  BuildMenu(*this, "FileMenu", "&File", {{"FileQuit", "E&xit", "", ItemKind::Quit}});
}

void MainMenuBar::Untitled1() {
  BuildMenu(*this, "EditMenu", "&Edit",
            {
                {"EditUndo", "&Undo", "Ctrl+Z"},
                {"EditSeparator1", "-", nullptr, ItemKind::Separator},
                {"EditCut", "Cu&t", "Ctrl+X"},
                {"EditCopy", "&Copy", "Ctrl+C"},
                {"EditPaste", "&Paste", "Ctrl+V"},
                {"EditClear", "&Delete", ""},
                {"EditSeparator2", "-", nullptr, ItemKind::Separator},
                {"EditSelectAll", "Select &All", "Ctrl+A"},
            });
}

void MainMenuBar::Untitled2() {
  BuildMenu(*this, "ShowKeysMenu", "Show Keys", {{"ShowKeysRSA2048", "RSA-2048", ""}});
}

void MainMenuBar::Untitled3() {
  BuildMenu(*this, "PasswordsMenu", "Passwords",
            {{"GenerateSecurePassword", "Generate Secure Password", ""}});
}

void MainMenuBar::Untitled4() {
  BuildMenu(*this, "HelpMenu", "&Help",
            {
                {"HelpAbout", "About", ""},
                {"HelpLicenseAgreement", "License Agreement", ""},
            });
}

class MainMenuBar* MainMenuBar() {
  // A widget cannot outlive the application object, so the slot is weak: the
  // runtime's end destroys the bar with the windows.
  static QPointer<class MainMenuBar> implicitInstance;
  if (!implicitInstance) implicitInstance = new class MainMenuBar;
  return implicitInstance.data();
}
