/*
 * Builds a top-level window from a vertical layout that holds an optional menu bar above a content
 * widget, where all controls live and are found by object name. ApplySettings sets the title,
 * frame buttons and size, and an event filter on the content area turns each of its resizes into
 * moves or stretches of the controls registered through Place. Menu choices are looked up by item
 * name in a map of handlers. Construct runs the construction hooks and Open the opening hook. The
 * first show centres the window, and closeEvent marks it closed so it stops counting as its
 * class's live window.
 */
#include "platform/framework/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/framework/Handlers.h"
#include "platform/framework/Text.h"

namespace Framework {

// The class name is kept as the object name, which ClassName reads back.
Window::Window(std::string_view className)
    : QWidget(nullptr, Qt::Window), layout_(new QVBoxLayout(this)), content_(new QWidget(this)) {
  setObjectName(QString::fromUtf8(className.data(), static_cast<qsizetype>(className.size())));
  // Closing deletes the window, which is why closeEvent sets closed_ rather than relying on the
  // pointer going null at once.
  setAttribute(Qt::WA_DeleteOnClose);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(content_);
  // Lets eventFilter see the content area's Resize events, which drive FollowAnchors.
  content_->installEventFilter(this);
}

Window::~Window() {
  // The menu bar outlives its windows (the application shares it).
  if (menuBar_ && menuBar_->parent() == this) menuBar_->setParent(nullptr);
}

std::string Window::ClassName() const {
  return ToStdString(objectName());
}

bool Window::HasMenuHandler(std::string_view itemName) const {
  return menuHandlers_.find(itemName) != menuHandlers_.end();
}

bool Window::HandleMenuItem(std::string_view itemName) {
  const auto found = menuHandlers_.find(itemName);
  if (found == menuHandlers_.end()) return false;
  // A copy is run, so a handler that registers a new one under its own name does not destroy the
  // function it is running in.
  const auto handler = found->second;
  // The handler runs under the item name plus "_Action", so item "Save" runs as "Save_Action".
  return RunAnsweringHandler(std::string(itemName) + "_Action", handler);
}

void Window::SetBackgroundColor(const ColorGroup& color) {
  background_ = color;
  hasBackground_ = true;
  // Without hasBackgroundColor the colour is only stored, and a later ApplySettings that turns it
  // on shows it.
  if (settings_.hasBackgroundColor) Framework::SetBackgroundColor(this, background_);
}

void Window::SetMenuBar(MenuBar* menuBar) {
  if (menuBar_ == menuBar) return;
  // The old bar is detached only if this window is its parent, so deleting the window later does
  // not delete it.
  if (menuBar_ && menuBar_->parent() == this) menuBar_->setParent(nullptr);
  menuBar_ = menuBar;
  layout_->setMenuBar(menuBar);
  if (menuBar != nullptr) menuBar->setVisible(true);
}

void Window::ApplySettings(const WindowSettings& settings) {
  settings_ = settings;
  setWindowTitle(ToQString(settings.title));

  // CustomizeWindowHint drops the default frame buttons, so only those the settings ask for
  // appear.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (settings.closeBox) flags |= Qt::WindowCloseButtonHint;
  if (settings.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (settings.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);

  if (settings.resizable) {
    layout_->setSizeConstraint(QLayout::SetDefaultConstraint);
    content_->setMinimumSize(settings.minimumSize);
    content_->setMaximumSize(settings.maximumSize);
    // The settings size is the content area's, so a menu bar's height is added: 400x300 with a
    // 24-pixel bar gives resize(400, 324).
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    resize(settings.size.width(), settings.size.height() + menuHeight);
  } else {
    content_->setFixedSize(settings.size);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
  }
  // contentSize_ matches the content's new size, so the resize event this causes finds no growth
  // and leaves placed controls where they are.
  content_->resize(settings.size);
  contentSize_ = settings.size;

  if (settings.hasBackgroundColor && hasBackground_) {
    Framework::SetBackgroundColor(this, background_);
  } else {
    // The default palette without autofill shows the system's window background.
    setPalette(QPalette());
    setAutoFillBackground(false);
  }
}

void Window::Place(QWidget* control, const QRect& geometry, Anchors anchors) {
  control->setGeometry(geometry);
  // Held through a QPointer, so a control deleted later is skipped rather than touched.
  anchored_.push_back({control, anchors});
}

void Window::AddMenuHandler(std::string_view itemName, std::function<bool()> handler) {
  // A second registration under the same name replaces the first.
  menuHandlers_.insert_or_assign(std::string(itemName), std::move(handler));
}

void Window::Construct() {
  // The order matters: controls exist before menu handlers are added.
  Layout();
  CreateControls();
  AddMenuHandlers();
}

void Window::Open() {
  RunHandler(ClassName() + ".Event_Opening", [this] { Event_Opening(); });
  if (settings_.visible) show();
}

void Window::setVisible(bool visible) {
  // Placement happens only on the first show, so a window hidden and shown again stays where it
  // was.
  if (visible && !placed_ && !isVisible()) {
    placed_ = true;
    PlaceOnScreen();
  }
  QWidget::setVisible(visible);
}

void Window::PlaceOnScreen() {
  // The layout is activated first so the frame size is final before the window is centred.
  layout_->activate();
  if (!settings_.resizable) adjustSize();
  QRect around;
  if (settings_.placement == Placement::ParentWindow) {
    // With no other active window, placement falls through to the primary screen.
    if (QWidget* parent = QApplication::activeWindow(); parent != nullptr && parent != this) {
      around = parent->frameGeometry();
    }
  }
  // Default placement never sets an area, so the window stays wherever the system put it.
  if (!around.isValid() && settings_.placement != Placement::Default) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      around = screen->availableGeometry();
  }
  if (!around.isValid()) return;
  QRect frame = frameGeometry();
  frame.moveCenter(around.center());
  move(frame.topLeft());
}

void Window::closeEvent(QCloseEvent* event) {
  RunHandler(ClassName() + ".Event_Closing", [this] { Event_Closing(); });
  event->accept();
  // The window is destroyed once control returns to the event loop; until then it
  // no longer counts as its class's live window.
  closed_ = true;
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::Resize) FollowAnchors(content_->size());
  return QWidget::eventFilter(watched, event);
}

void Window::FollowAnchors(const QSize& contentSize) {
  // For content growing from 400x300 to 450x320, grown is 50 and 20. A control anchored right only
  // moves 50 to the right, one anchored left and right widens by 50, and one anchored bottom only
  // moves 20 down.
  const int grownWidth = contentSize.width() - contentSize_.width();
  const int grownHeight = contentSize.height() - contentSize_.height();
  // Stored first, so each later resize is measured from this size.
  contentSize_ = contentSize;
  if (grownWidth == 0 && grownHeight == 0) return;
  for (const AnchoredControl& anchored : anchored_) {
    if (!anchored.control) continue;
    QRect geometry = anchored.control->geometry();
    if ((anchored.anchors & kAnchorRight) != 0) {
      if ((anchored.anchors & kAnchorLeft) != 0) {
        geometry.setWidth(geometry.width() + grownWidth);
      } else {
        geometry.moveLeft(geometry.left() + grownWidth);
      }
    }
    if ((anchored.anchors & kAnchorBottom) != 0) {
      if ((anchored.anchors & kAnchorTop) != 0) {
        geometry.setHeight(geometry.height() + grownHeight);
      } else {
        geometry.moveTop(geometry.top() + grownHeight);
      }
    }
    anchored.control->setGeometry(geometry);
  }
}

QWidget* Window::FindControl(std::string_view name) const {
  // Only direct children of the content area are searched, so a widget nested inside a control is
  // not found.
  return content_->findChild<QWidget*>(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
      Qt::FindDirectChildrenOnly);
}

}  // namespace Framework
