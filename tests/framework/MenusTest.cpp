/*
 * Tests the framework's menus. A MenuBar holds a tree of named MenuItems; a window takes the bar
 * in Layout and binds item names to its handler methods in AddMenuHandlers, and choosing an item
 * runs the matching handler. The Menus fixture builds a new bar before each test and hands it to
 * MenuWindow through the static sharedBar, because ImplicitInstance creates the window without
 * arguments. The fixture keeps owning the bar and deletes only the window afterwards. Enabling is
 * checked by emitting aboutToShow on a submenu, at which point items update from handlers, the
 * focused text control and the clipboard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>

#include "platform/framework/Controls.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Menus.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"
#include "support/GuiTesting.h"

namespace {

using Framework::MenuBar;
using Framework::MenuItem;
using GuiTesting::ErrorRecorder;
using GuiTesting::RunEventLoopWith;

// An empty shortcut leaves the item without one, as ToolsUnhandled shows.
MenuItem* NewItem(const char* name, const char* text, const char* shortcut = "") {
  auto* item = new MenuItem;
  item->SetName(name);
  item->SetText(text);
  item->SetShortcut(shortcut);
  return item;
}

// A menu bar with File > Quit, Edit > the six standard items, and Tools > More >
// Deep, the last with a handler of the window.
std::unique_ptr<MenuBar> NewMenuBar() {
  auto bar = std::make_unique<MenuBar>();
  bar->Append(NewItem("FileMenu", "&File"));
  // When chosen, the quit item ends the event loop with 0 without a handler of its own.
  auto* quit = new Framework::QuitMenuItem;
  quit->SetName("FileQuit");
  quit->SetText("E&xit");
  // Child finds only top-level menus; FindItem, used below, searches the whole tree and reaches
  // ToolsMore inside Tools.
  bar->Child("FileMenu")->Append(quit);
  bar->Append(NewItem("EditMenu", "&Edit"));
  for (const char* name :
       {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
    // Each edit item's text is its name.
    bar->Child("EditMenu")->Append(NewItem(name, name));
  }
  bar->Append(NewItem("ToolsMenu", "Tools"));
  bar->Child("ToolsMenu")->Append(NewItem("ToolsMore", "More"));
  bar->FindItem("ToolsMore")->Append(NewItem("ToolsDeep", "Deep", "Ctrl+D"));
  // No handler is bound to this name, so it stays disabled while it is auto-enabled.
  bar->Child("ToolsMenu")->Append(NewItem("ToolsUnhandled", "Unhandled"));
  return bar;
}

// Counts the runs of the ToolsDeep handler; tests reset it before they read it.
int gDeepChosen = 0;
// Makes the handler throw, for the error-report test.
bool gDeepRaises = false;

class MenuWindow : public Framework::Window {
 public:
  MenuWindow() : Window("MenuWindow") {}
  // Set by the fixture before each window is made, since Layout reads it.
  static MenuBar* sharedBar;

  // Bound to the ToolsDeep item by name in AddMenuHandlers.
  bool ToolsDeep_Action() {
    ++gDeepChosen;
    if (gDeepRaises) throw RuntimeException("handler failed");
    return true;
  }

 protected:
  void Layout() override {
    // The window only borrows the bar: a later test shows that the bar outlives the window.
    SetMenuBar(sharedBar);
    ApplySettings({.size = {400, 300}, .title = "Menus"});
  }
  void CreateControls0() override {
    // A text area, a text field and a button give the edit items different focus targets.
    Place(AddControl<Framework::TextArea>("txaText"), {10, 10, 380, 120});
    Place(AddControl<Framework::TextField>("txtField"), {10, 140, 200, 24});
    Place(AddControl<Framework::PushButton>("btnGo"), {10, 180, 80, 24});
  }
  void AddMenuHandlers() override {
    AddMenuHandler("ToolsDeep", this, &MenuWindow::ToolsDeep_Action);
  }
};
MenuBar* MenuWindow::sharedBar = nullptr;

class Menus : public testing::Test {
 protected:
  void SetUp() override {
    bar_ = NewMenuBar();
    MenuWindow::sharedBar = bar_.get();
    // Layout reads sharedBar while ImplicitInstance builds the window, so the bar must be set
    // first.
    window = Framework::ImplicitInstance<MenuWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Making the window active lets setFocus in the tests take effect.
    QApplication::setActiveWindow(window);
    area = window->Control<Framework::TextArea>("txaText");
    field = window->Control<Framework::TextField>("txtField");
  }
  void TearDown() override {
    // The window goes first; bar_ is freed after TearDown by its unique_ptr, once no window uses
    // it.
    delete window;
    // Clears the clipboard so Paste does not start enabled in the next test.
    QApplication::clipboard()->clear();
  }

  // Whether each standard edit item is enabled once the Edit menu opens.
  std::string EnabledEditItems() {
    MenuItem* edit = bar_->Child("EditMenu");
    // Emitting aboutToShow makes the menu refresh its items' states as if it were opened, without
    // showing it.
    emit edit->Submenu()->aboutToShow();
    std::string enabled;
    for (int i = 0; i < edit->Count(); ++i) {
      // Builds the names of the enabled items in menu order, each followed by a space; the result
      // is empty when none are enabled.
      if (edit->Item(i)->isEnabled()) enabled += edit->Item(i)->Name() + " ";
    }
    return enabled;
  }

  void Choose(const char* name) { bar_->FindItem(name)->trigger(); }

  std::unique_ptr<MenuBar> bar_;
  MenuWindow* window = nullptr;
  Framework::TextArea* area = nullptr;
  Framework::TextField* field = nullptr;
};

TEST_F(Menus, ItemsAreFoundByNameAnywhereInTheTree) {
  EXPECT_EQ(bar_->FindItem("ToolsDeep")->text(), "Deep");
  EXPECT_EQ(window->MenuItemNamed("ToolsDeep"), bar_->FindItem("ToolsDeep"));
  EXPECT_EQ(bar_->FindItem("EditMenu"), bar_->Child("EditMenu"));
  EXPECT_EQ(bar_->Child("ToolsDeep"), nullptr);  // not a top-level menu
  EXPECT_EQ(bar_->FindItem("Nothing"), nullptr);
  // The typed lookup returns null when the named item is not of that type.
  EXPECT_NE(window->MenuItemNamed<Framework::QuitMenuItem>("FileQuit"), nullptr);
  EXPECT_EQ(window->MenuItemNamed<Framework::QuitMenuItem>("EditCopy"), nullptr);
}

TEST_F(Menus, TextsShortcutsAndSeparators) {
  // A text of a single dash makes a separator.
  MenuItem* separator = NewItem("Line", "-");
  EXPECT_TRUE(separator->isSeparator());
  EXPECT_TRUE(separator->text().isEmpty()) << "a style would draw it beside the line";
  delete separator;
  // The shortcut text Ctrl+D is parsed into a key sequence.
  EXPECT_EQ(bar_->FindItem("ToolsDeep")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_TRUE(bar_->FindItem("ToolsUnhandled")->shortcut().isEmpty());
  EXPECT_FALSE(bar_->FindItem("ToolsUnhandled")->isSeparator());
}

TEST_F(Menus, ChoosingAnItemRunsTheWindowsHandlerOfItsName) {
  gDeepChosen = 0;
  Choose("ToolsDeep");
  EXPECT_EQ(gDeepChosen, 1);
}

TEST_F(Menus, AutoEnabledItemsAreEnabledWhenTheyCanAct) {
  MenuItem* tools = bar_->Child("ToolsMenu");
  emit tools->Submenu()->aboutToShow();
  EXPECT_TRUE(bar_->FindItem("ToolsMore")->isEnabled());        // holds items
  EXPECT_FALSE(bar_->FindItem("ToolsUnhandled")->isEnabled());  // nothing handles it
  MenuItem* more = bar_->FindItem("ToolsMore");
  emit more->Submenu()->aboutToShow();
  EXPECT_TRUE(bar_->FindItem("ToolsDeep")->isEnabled());
  // With auto-enabling off, the next refresh leaves the state that was set by hand.
  bar_->FindItem("ToolsUnhandled")->SetAutoEnabled(false);
  bar_->FindItem("ToolsUnhandled")->setEnabled(true);
  emit tools->Submenu()->aboutToShow();
  EXPECT_TRUE(bar_->FindItem("ToolsUnhandled")->isEnabled());  // left as set
}

TEST_F(Menus, EditItemsAreEnabledOnlyWhenTheFocusedTextControlCanAct) {
  QApplication::clipboard()->clear();
  // With focus on a button rather than a text control, all six items are off.
  window->Control<Framework::PushButton>("btnGo")->setFocus();
  area->clearFocus();
  EXPECT_EQ(EnabledEditItems(), "");

  area->setFocus();
  // An empty area and an empty clipboard leave nothing to do.
  EXPECT_EQ(EnabledEditItems(), "");
  QApplication::clipboard()->setText("pasted");
  EXPECT_EQ(EnabledEditItems(), "EditPaste ");
  QTest::keyClicks(area, "typed");
  // Typing makes Undo and Select All possible; with no selection, Cut, Copy and Clear stay off.
  EXPECT_EQ(EnabledEditItems(), "EditUndo EditPaste EditSelectAll ");
  area->selectAll();
  EXPECT_EQ(EnabledEditItems(), "EditUndo EditCut EditCopy EditPaste EditClear EditSelectAll ");
  area->setReadOnly(true);
  // A read-only area keeps only Copy and Select All.
  EXPECT_EQ(EnabledEditItems(), "EditCopy EditSelectAll ");
  area->setReadOnly(false);

  field->setFocus();
  EXPECT_EQ(EnabledEditItems(), "EditPaste ");
  QTest::keyClicks(field, "abc");
  field->selectAll();
  EXPECT_EQ(EnabledEditItems(), "EditUndo EditCut EditCopy EditPaste EditClear EditSelectAll ");
  field->setEchoMode(QLineEdit::Password);
  // Password echo turns off Cut and Copy, so the field's text cannot be copied out through the
  // menu, while Clear still works.
  EXPECT_EQ(EnabledEditItems(), "EditUndo EditPaste EditClear EditSelectAll ");
}

TEST_F(Menus, EditItemsActOnTheFocusedTextControl) {
  area->setFocus();
  area->SetText("alpha beta");
  Choose("EditSelectAll");
  EXPECT_EQ(area->textCursor().selectedText(), "alpha beta");
  Choose("EditCopy");
  EXPECT_EQ(QApplication::clipboard()->text(), "alpha beta");
  Choose("EditClear");
  EXPECT_EQ(area->Text(), "");
  // Two pastes append the text twice; the single Undo that follows removes only the second paste.
  Choose("EditPaste");
  Choose("EditPaste");
  EXPECT_EQ(area->Text(), "alpha betaalpha beta");
  Choose("EditUndo");
  EXPECT_EQ(area->Text(), "alpha beta");
  Choose("EditSelectAll");
  // Cut puts the whole text on the clipboard and empties the area.
  Choose("EditCut");
  EXPECT_EQ(area->Text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "alpha beta");

  field->setFocus();
  // The same items now act on the field, because it holds the focus.
  Choose("EditPaste");
  EXPECT_EQ(field->Text(), "alpha beta");
  Choose("EditSelectAll");
  Choose("EditClear");
  EXPECT_EQ(field->Text(), "");
}

TEST_F(Menus, TheQuitItemEndsTheEventLoopWithZero) {
  // Choosing inside the running loop lets the quit item's code become the loop's return value.
  EXPECT_EQ(RunEventLoopWith({[&] { Choose("FileQuit"); }}), 0);
}

TEST_F(Menus, TheMenuBarOutlivesItsWindowAndMovesToTheNext) {
  // Deleting the window detaches the bar without deleting it, and the bar keeps its items.
  delete window;
  window = nullptr;
  EXPECT_EQ(bar_->parent(), nullptr);
  EXPECT_NE(bar_->FindItem("ToolsDeep"), nullptr);
  // A window made later takes the same bar, and its handler answers ToolsDeep again.
  window = Framework::ImplicitInstance<MenuWindow>();
  EXPECT_EQ(window->WindowMenuBar(), bar_.get());
  EXPECT_EQ(bar_->window(), window);
  gDeepChosen = 0;
  Choose("ToolsDeep");
  EXPECT_EQ(gDeepChosen, 1);
}

TEST_F(Menus, AnErrorInAMenuHandlerReachesTheReport) {
  ErrorRecorder recorder;
  gDeepRaises = true;
  Choose("ToolsDeep");
  // Reset at once so later tests get a handler that does not throw.
  gDeepRaises = false;
  ASSERT_EQ(recorder.errors.size(), 1u);
  // The error is reported rather than escaping trigger.
  EXPECT_EQ(recorder.errors[0].message, "handler failed");
}

}  // namespace
