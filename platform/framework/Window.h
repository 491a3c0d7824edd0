#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/Color.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Menus.h"

class QVBoxLayout;

namespace Framework {

enum class Placement { Default = 0, ParentWindow = 1, MainScreen = 2 };

// The frame of a window. Sizes are those of the content area, below any menu bar.
struct WindowSettings {
  QSize size;
  std::string title;
  bool resizable = false;
  bool closeBox = true;
  bool minimizeBox = true;
  bool maximizeBox = false;
  Placement placement = Placement::MainScreen;
  bool visible = true;
  QSize minimumSize{64, 64};
  QSize maximumSize{32000, 32000};
  // Off: the window shows the system's default window background whatever
  // SetBackgroundColor said.
  bool hasBackgroundColor = false;
};

// Edges of the content area that a control keeps its distance to when the window
// is resized; a control anchored to two opposite edges stretches.
using Anchors = unsigned;
inline constexpr Anchors kAnchorLeft = 1;
inline constexpr Anchors kAnchorTop = 2;
inline constexpr Anchors kAnchorRight = 4;
inline constexpr Anchors kAnchorBottom = 8;
inline constexpr Anchors kAnchorLeftTop = kAnchorLeft | kAnchorTop;
inline constexpr Anchors kAnchorAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;

// A window class of the program derives from Window and is reached only through
// ImplicitInstance<W>(), which builds it by running, in order, the construction
// hooks Layout, CreateControls (which calls CreateControls0) and AddMenuHandlers,
// then Event_Opening; a window whose settings make it visible is shown after that.
// Closing a window runs Event_Closing and destroys it; hiding keeps it.
class Window : public QWidget {
 public:
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The class name the window was built under.
  std::string ClassName() const;
  const WindowSettings& Settings() const { return settings_; }
  // The area that holds the controls, below the menu bar.
  QWidget* ContentArea() const { return content_; }

  // The control of that name and kind; raises NilObjectException when there is none.
  template <class C>
  C* Control(std::string_view name) const {
    auto* control = dynamic_cast<C*>(FindControl(name));
    if (control == nullptr) {
      throw NilObjectException("The window has no control named \"" + std::string(name) +
                               "\" of that kind.");
    }
    return control;
  }

  MenuBar* WindowMenuBar() const { return menuBar_; }
  // An item of the window's menu bar, searched through the whole tree: nullptr when
  // no item has the name; NilObjectException when the window has no menu bar.
  template <class I = MenuItem>
  I* MenuItemNamed(std::string_view name) const {
    if (!menuBar_) throw NilObjectException("The window has no menu bar.");
    return dynamic_cast<I*>(menuBar_->FindItem(name));
  }

  bool HasMenuHandler(std::string_view itemName) const;
  // Runs the handler registered under the item's name, under the exception hook;
  // false when there is none.
  bool HandleMenuItem(std::string_view itemName);

 protected:
  explicit Window(std::string_view className);

  virtual void Layout() = 0;
  virtual void CreateControls() { CreateControls0(); }
  virtual void CreateControls0() = 0;
  virtual void AddMenuHandlers() {}
  virtual void Event_Opening() {}
  virtual void Event_Closing() {}

  // Remembered, and shown only while the settings have hasBackgroundColor on.
  void SetBackgroundColor(const ColorGroup& color);
  // The menu bar moves into this window; it stays the caller's and leaves again
  // when the window goes.
  void SetMenuBar(MenuBar* menuBar);
  void ApplySettings(const WindowSettings& settings);

  // Creates a control of kind C in the content area under the name.
  template <class C>
  C* AddControl(std::string_view name) {
    auto* control = new C(content_);
    control->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return control;
  }
  // The same, placed at once: controls that fit their text to their size need the
  // place before the text.
  template <class C>
  C* AddControl(std::string_view name, const QRect& geometry, Anchors anchors = kAnchorLeftTop) {
    C* control = AddControl<C>(name);
    Place(control, geometry, anchors);
    return control;
  }
  // Position and size within the content area.
  void Place(QWidget* control, const QRect& geometry, Anchors anchors = kAnchorLeftTop);

  // Registers the handler that choosing the named menu item runs; it answers
  // whether it handled the choice.
  void AddMenuHandler(std::string_view itemName, std::function<bool()> handler);
  template <class W>
  void AddMenuHandler(std::string_view itemName, W* window, bool (W::*handler)()) {
    AddMenuHandler(itemName, [window, handler] { return (window->*handler)(); });
  }

  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class W>
  friend W* ImplicitInstance();

  struct AnchoredControl {
    QPointer<QWidget> control;
    Anchors anchors;
  };

  void Construct();
  void Open();
  void PlaceOnScreen();
  QWidget* FindControl(std::string_view name) const;
  void FollowAnchors(const QSize& contentSize);

  QVBoxLayout* layout_;
  QWidget* content_;
  QPointer<MenuBar> menuBar_;
  WindowSettings settings_;
  ColorGroup background_;
  bool hasBackground_ = false;
  bool placed_ = false;
  bool closed_ = false;
  QSize contentSize_;
  std::vector<AnchoredControl> anchored_;
  std::map<std::string, std::function<bool()>, std::less<>> menuHandlers_;
};

// The one live window of class W: the window that exists, or a new one built now.
// An error in a construction hook leaves no window and goes to the caller; an error
// in Opening goes to the unhandled-error report, and the built window stays.
template <class W>
W* ImplicitInstance() {
  static QPointer<W> live;
  if (!live || live->closed_) {
    std::unique_ptr<W> window(new W);
    window->Construct();
    live = window.release();
    live->Open();
  }
  return live.data();
}

}  // namespace Framework
