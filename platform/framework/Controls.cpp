/*
 * Builds the framework's controls on their toolkit bases. Every event goes through HandlerSlot or
 * MouseDownHandler, and both run the handler under the exception hook with the name from
 * ControlHandlerName. Labels, popup menus and check boxes widen themselves with GrowToSizeHint
 * when their text or font changes. The check box may first shrink its font so that it fits its
 * holder.
 */
#include "platform/framework/Controls.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/framework/Handlers.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextArea.h"

namespace Framework {
namespace {

// Widens the control to the right to its size hint; it never narrows.
void GrowToSizeHint(QWidget* control) {
  const int needed = control->sizeHint().width();
  // Only the width changes, so the left edge and the height stay: a width of 80 with a hint of 95
  // becomes 95, and with a hint of 70 it stays 80.
  if (needed > control->width()) control->resize(needed, control->height());
}

}  // namespace

std::string ControlHandlerName(const QObject* control, const char* event) {
  return ToStdString(control->objectName()) + "_" + event;
}

std::function<void()> HandlerSlot(const QObject* control, const char* event,
                                  std::function<void()> handler) {
  // event is kept as a pointer, so it has to outlive the connection, as string literals do. The
  // name is built on each run, so a later rename of the control shows in it.
  return [control, event, handler = std::move(handler)] {
    RunHandler(ControlHandlerName(control, event), handler);
  };
}

void MouseDownHandler::Attach(QObject* control, QObject* context, Handler handler) {
  // A second Attach replaces the first handler.
  handler_ = std::move(handler);
  // Forget the handler with its context, as connections do.
  QObject::connect(context, &QObject::destroyed, control, [this] { handler_ = nullptr; });
}

bool MouseDownHandler::Run(const QObject* control, const QMouseEvent* event) const {
  if (!handler_) return false;
  const QPoint at = event->position().toPoint();
  // A copy, so the function stays alive even if the context goes during the call and clears
  // handler_.
  const Handler handler = handler_;
  return RunAnsweringHandler(ControlHandlerName(control, "MouseDown"),
                             [&] { return handler(at.x(), at.y()); });
}

QFont SystemFont(int size, bool bold, bool underline) {
  QFont font = QApplication::font();
  // A size of 0 or less keeps the application font's size.
  if (size > 0) font.setPixelSize(size);
  font.setBold(bold);
  font.setItalic(false);
  font.setUnderline(underline);
  return font;
}

void SetTabStop(QWidget* control, bool tabStop) {
  const bool takesText = dynamic_cast<TextArea*>(control) != nullptr ||
                         dynamic_cast<QLineEdit*>(control) != nullptr;
  if (tabStop) {
    control->setFocusPolicy(Qt::StrongFocus);
  } else {
    control->setFocusPolicy(takesText ? Qt::ClickFocus : Qt::NoFocus);
  }
}

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
}

void PushButton::OnPressed(QObject* context, std::function<void()> handler) {
  connect(this, &QPushButton::clicked, context, HandlerSlot(this, "Pressed", std::move(handler)));
}

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
  // The size hint follows the rows, so that the popup can grow to its widest one.
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void PopupMenu::AddRow(std::string_view text) {
  addItem(ToQString(text));
  GrowToSizeHint(this);
}

void PopupMenu::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // A font change can widen the rows, so the width is checked again.
  if (event->type() == QEvent::FontChange) GrowToSizeHint(this);
}

std::string PopupMenu::RowText(int row) const {
  return ToStdString(itemText(row));
}

void PopupMenu::OnSelectionChanged(QObject* context, std::function<void()> handler) {
  connect(this, &QComboBox::currentIndexChanged, context,
          HandlerSlot(this, "SelectionChanged", std::move(handler)));
}

Label::Label(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void Label::SetText(std::string_view text) {
  setText(ToQString(text));
  FitText();
}

void Label::FitText() {
  // Wrapped text flows onto more lines instead of widening the label.
  if (!wordWrap()) GrowToSizeHint(this);
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitText();
}

void Label::OnMouseDown(QObject* context, std::function<bool(int x, int y)> handler) {
  mouseDown_.Attach(this, context, std::move(handler));
}

void Label::mousePressEvent(QMouseEvent* event) {
  if (mouseDown_.Run(this, event)) {
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

TextField::TextField(QWidget* parent) : QLineEdit(parent) {}

std::string TextField::Text() const {
  return ToStdString(text());
}

void TextField::SetText(std::string_view text) {
  setText(ToQString(text));
}

void TextField::OnTextChanged(QObject* context, std::function<void()> handler) {
  connect(this, &QLineEdit::textChanged, context,
          HandlerSlot(this, "TextChanged", std::move(handler)));
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

void CheckBox::SetCaption(std::string_view caption) {
  setText(ToQString(caption));
  FitCaption();
}

void CheckBox::FitCaption() {
  if (fitting_) return;  // the font change below comes back here
  fitting_ = true;
  // Grows to the right to show the caption whole, but not past the right edge of
  // what holds it: there the caption's font shrinks instead, a pixel (or point) at
  // a time, to no less than three quarters of its size.
  const QWidget* holder = parentWidget();
  // room runs from the box's left edge to the holder's right edge. When room is 0 or less, the
  // loop shrinks nothing.
  const int room = holder != nullptr ? holder->width() - x() : QWIDGETSIZE_MAX;
  QFont font = this->font();
  const bool pixels = font.pixelSize() > 0;
  const int size = pixels ? font.pixelSize() : font.pointSize();
  // The floor is three quarters, rounded up: for size 13, (39+3)/4 is 10, so the font goes no
  // lower than 10. sizeHint is read again on each pass, so the loop stops at the first size that
  // fits.
  for (int smaller = size; room > 0 && sizeHint().width() > room && smaller > (size * 3 + 3) / 4;) {
    --smaller;
    if (pixels) {
      font.setPixelSize(smaller);
    } else {
      font.setPointSize(smaller);
    }
    setFont(font);
  }
  // Even at the smallest font the caption may be wider than room; the box then grows past the
  // holder's edge.
  GrowToSizeHint(this);
  fitting_ = false;
}

void CheckBox::changeEvent(QEvent* event) {
  QCheckBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitCaption();
}

}  // namespace Framework
