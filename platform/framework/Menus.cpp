/*
 * Builds menu trees of MenuItem actions under a MenuBar and decides what choosing an item does.
 * Choosing an item first offers its name to the Window hosting the menu bar, found by walking
 * QObject parents up to a QMenuBar. If that window declines and the name is one of six standard
 * edit names, the matching command runs on the focused TextArea or QLineEdit. A popup is made on
 * an item's first Append and re-enables its auto-enabled children each time it is about to show.
 * It uses CanAct, whose edit checks are the same CanRun that Run applies. Items are QObject
 * children of the item or bar they were appended to.
 */
#include "platform/framework/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <optional>

#include "platform/framework/Lifecycle.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"

namespace Framework {
namespace {

enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

// Exact, case-sensitive match: "editundo" maps to nothing, and "EditClear" maps to Delete.
std::optional<EditCommand> StandardEditCommand(std::string_view itemName) {
  if (itemName == "EditUndo") return EditCommand::Undo;
  if (itemName == "EditCut") return EditCommand::Cut;
  if (itemName == "EditCopy") return EditCommand::Copy;
  if (itemName == "EditPaste") return EditCommand::Paste;
  if (itemName == "EditClear") return EditCommand::Delete;
  if (itemName == "EditSelectAll") return EditCommand::SelectAll;
  return std::nullopt;
}

// A line edit's paste is offered only when the clipboard holds text; a TextArea uses its own
// canPaste instead.
bool ClipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

// A focus widget of any other type, or nullptr, answers false for every command, so those items
// are disabled and do nothing. In a line edit any echo mode but Normal forbids cut and copy, so
// hidden text never reaches the clipboard.
bool CanRun(EditCommand command, const QWidget* focus) {
  if (const auto* area = dynamic_cast<const TextArea*>(focus)) {
    const bool editable = !area->isReadOnly();
    const bool selection = area->HasSelection();
    switch (command) {
      case EditCommand::Undo:
        return editable && area->IsUndoAvailable();
      case EditCommand::Cut:
        return editable && selection;
      case EditCommand::Copy:
        return selection;
      case EditCommand::Paste:
        return editable && area->canPaste();
      case EditCommand::Delete:
        return editable && selection;
      case EditCommand::SelectAll:
        return !area->IsEmpty();
    }
  }
  if (const auto* field = dynamic_cast<const QLineEdit*>(focus)) {
    const bool editable = !field->isReadOnly();
    const bool selection = field->hasSelectedText();
    const bool shown = field->echoMode() == QLineEdit::Normal;
    switch (command) {
      case EditCommand::Undo:
        return editable && field->isUndoAvailable();
      case EditCommand::Cut:
        return editable && selection && shown;
      case EditCommand::Copy:
        return selection && shown;
      case EditCommand::Paste:
        return editable && ClipboardHasText();
      case EditCommand::Delete:
        return editable && selection;
      case EditCommand::SelectAll:
        return !field->text().isEmpty();
    }
  }
  return false;
}

void Run(EditCommand command, QWidget* focus) {
  // Checked again because enabled states are refreshed only when a menu opens; a shortcut can
  // arrive after the focus or selection has changed.
  if (!CanRun(command, focus)) return;
  if (auto* area = dynamic_cast<TextArea*>(focus)) {
    switch (command) {
      case EditCommand::Undo:
        area->undo();
        break;
      case EditCommand::Cut:
        area->cut();
        break;
      case EditCommand::Copy:
        area->copy();
        break;
      case EditCommand::Paste:
        area->paste();
        break;
      case EditCommand::Delete: {
        // textCursor returns a copy, so the edited cursor is set back to make the removal and the
        // new cursor position show.
        QTextCursor cursor = area->textCursor();
        cursor.removeSelectedText();
        area->setTextCursor(cursor);
        break;
      }
      case EditCommand::SelectAll:
        area->selectAll();
        break;
    }
  } else if (auto* field = dynamic_cast<QLineEdit*>(focus)) {
    switch (command) {
      case EditCommand::Undo:
        field->undo();
        break;
      case EditCommand::Cut:
        field->cut();
        break;
      case EditCommand::Copy:
        field->copy();
        break;
      case EditCommand::Paste:
        field->paste();
        break;
      case EditCommand::Delete:
        field->del();
        break;
      case EditCommand::SelectAll:
        field->selectAll();
        break;
    }
  }
}

// Any index outside the list, negatives included, gives nullptr; with 3 items, both 3 and -1 give
// nullptr.
MenuItem* ItemAt(const std::vector<MenuItem*>& items, int index) {
  return index >= 0 && index < static_cast<int>(items.size())
             ? items[static_cast<std::size_t>(index)]
             : nullptr;
}

// Direct children only; among equal names the first appended wins.
MenuItem* ChildNamed(const std::vector<MenuItem*>& items, std::string_view name) {
  for (MenuItem* item : items) {
    if (item->Name() == name) return item;
  }
  return nullptr;
}

// Depth first, so that an item is found before anything below it.
MenuItem* FindNamed(const std::vector<MenuItem*>& items, std::string_view name) {
  for (MenuItem* item : items) {
    if (item->Name() == name) return item;
    // An item's own name is compared before its subtree is searched, then the next sibling; a
    // match deeper under an earlier sibling beats a later sibling with the same name.
    if (MenuItem* found = item->FindItem(name)) return found;
  }
  return nullptr;
}

}  // namespace

MenuItem::MenuItem(QObject* parent) : QAction(parent) {
  // Triggered by a click and by the shortcut alike, so both go through Activate.
  connect(this, &QAction::triggered, this, [this] { Activate(); });
}

MenuItem::~MenuItem() {
  // A popup made before the item had a widget to live in is the item's own.
  if (submenu_ && submenu_->parent() == nullptr) delete submenu_.data();
}

void MenuItem::SetName(std::string_view name) {
  setObjectName(ToQString(name));
}

std::string MenuItem::Name() const {
  return ToStdString(objectName());
}

void MenuItem::SetText(std::string_view text) {
  // A separator is a line only: styles draw a separator's text beside the line.
  const bool separator = text == "-";
  setText(separator ? QString() : ToQString(text));
  setSeparator(separator);
}

void MenuItem::SetShortcut(std::string_view shortcut) {
  setShortcut(QKeySequence(ToQString(shortcut), QKeySequence::PortableText));
}

void MenuItem::Append(MenuItem* item) {
  // The popup's parent is the nearest QWidget among the item's QObject ancestors. An item appended
  // to before it is placed under a bar or widget gets a parentless popup, which the destructor
  // deletes.
  if (!submenu_) {
    QWidget* owner = nullptr;
    for (QObject* up = parent(); up != nullptr && owner == nullptr; up = up->parent()) {
      owner = qobject_cast<QWidget*>(up);
    }
    submenu_ = new QMenu(owner);
    // Refreshes the children each time the popup opens, so their enabled state follows the current
    // focus and selection.
    connect(submenu_.data(), &QMenu::aboutToShow, this, [this] { RefreshChildren(); });
    setMenu(submenu_.data());
  }
  item->setParent(this);
  items_.push_back(item);
  submenu_->addAction(item);
}

MenuItem* MenuItem::Item(int index) const {
  return ItemAt(items_, index);
}

MenuItem* MenuItem::Child(std::string_view name) const {
  return ChildNamed(items_, name);
}

MenuItem* MenuItem::FindItem(std::string_view name) const {
  return FindNamed(items_, name);
}

void MenuItem::RefreshChildren() {
  for (MenuItem* item : items_) {
    // Separators never act and are left alone; items with auto-enabling off keep whatever enabled
    // state they were given.
    if (item->AutoEnabled() && !item->isSeparator()) item->setEnabled(item->CanAct());
  }
}

bool MenuItem::CanAct() const {
  // An item with children can always act, since choosing it opens its popup. Other names are tried
  // in the order Activate uses: window handler, then standard edit command; any other name gives
  // false, so such an auto-enabled item is disabled.
  if (Count() > 0) return true;
  const std::string name = Name();
  if (Window* window = HostWindow(); window != nullptr && window->HasMenuHandler(name)) return true;
  if (const auto command = StandardEditCommand(name))
    return CanRun(*command, QApplication::focusWidget());
  return false;
}

void MenuItem::Activate() {
  const std::string name = Name();
  // A false answer from the window lets a standard edit name fall through to the built-in command;
  // an item with neither does nothing.
  if (Window* window = HostWindow(); window != nullptr && window->HandleMenuItem(name)) return;
  if (const auto command = StandardEditCommand(name)) Run(*command, QApplication::focusWidget());
}

Window* MenuItem::HostWindow() const {
  for (QObject* up = parent(); up != nullptr; up = up->parent()) {
    // Gives nullptr when the item is not under a bar or when the bar's window is not a Window.
    if (auto* bar = qobject_cast<QMenuBar*>(up)) return dynamic_cast<Window*>(bar->window());
  }
  return nullptr;
}

void QuitMenuItem::Activate() {
  // Quits without consulting any window handler; before the event loop runs, Quit only marks the
  // quit as pending.
  Quit(0);
}

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {}

void MenuBar::Append(MenuItem* menu) {
  // The bar becomes the menu's QObject parent and so deletes it.
  menu->setParent(this);
  menus_.push_back(menu);
  addAction(menu);
}

MenuItem* MenuBar::Item(int index) const {
  return ItemAt(menus_, index);
}

MenuItem* MenuBar::Child(std::string_view name) const {
  return ChildNamed(menus_, name);
}

MenuItem* MenuBar::FindItem(std::string_view name) const {
  return FindNamed(menus_, name);
}

}  // namespace Framework
