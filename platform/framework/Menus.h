#pragma once

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

// Menus are trees of named items. Choosing an item runs, under the exception hook,
// the handler that the window showing the menu bar registered under the item's
// name (Window::AddMenuHandler). Items named like the standard edit commands
// ("EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll")
// act on the focused text control when no handler takes them. An auto-enabled item
// is enabled, each time its menu opens, exactly when choosing it can act.
namespace Framework {

class Window;

class MenuItem : public QAction {
 public:
  explicit MenuItem(QObject* parent = nullptr);
  ~MenuItem() override;

  void SetName(std::string_view name);
  std::string Name() const;
  void SetAutoEnabled(bool autoEnabled) { autoEnabled_ = autoEnabled; }
  bool AutoEnabled() const { return autoEnabled_; }
  // "&" marks the next letter as the access key; "-" makes a separator line.
  void SetText(std::string_view text);
  // Portable key text such as "Ctrl+Z"; the empty text sets no shortcut.
  void SetShortcut(std::string_view shortcut);

  // Adds an item after the items already there; the item becomes this one's child.
  void Append(MenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* Item(int index) const;
  // A direct child by name, or nullptr.
  MenuItem* Child(std::string_view name) const;
  // A descendant at any depth by name, or nullptr.
  MenuItem* FindItem(std::string_view name) const;
  // The popup that shows the children; nullptr while there are none.
  QMenu* Submenu() const { return submenu_; }

  // Enables each auto-enabled child by whether choosing it can act now.
  void RefreshChildren();
  // Whether choosing this item can act now.
  virtual bool CanAct() const;

 protected:
  // What choosing the item does. Raises nothing: the window's handler runs under
  // the exception hook.
  virtual void Activate();

  // The window whose menu bar holds this item, if any.
  Window* HostWindow() const;

 private:
  std::vector<MenuItem*> items_;
  QPointer<QMenu> submenu_;
  bool autoEnabled_ = true;
};

// The item that quits the application with exit code 0.
class QuitMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
  bool CanAct() const override { return true; }

 protected:
  void Activate() override;
};

class MenuBar : public QMenuBar {
 public:
  explicit MenuBar(QWidget* parent = nullptr);

  // Adds a top-level menu after those already there.
  void Append(MenuItem* menu);
  int Count() const { return static_cast<int>(menus_.size()); }
  MenuItem* Item(int index) const;
  // A top-level menu by name, or nullptr.
  MenuItem* Child(std::string_view name) const;
  // An item anywhere in the tree by name, or nullptr.
  MenuItem* FindItem(std::string_view name) const;

 private:
  std::vector<MenuItem*> menus_;
};

}  // namespace Framework
