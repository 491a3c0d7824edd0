#include "platform/framework/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "platform/framework/Runtime.h"
#include "platform/framework/Text.h"

namespace Framework {
namespace {

std::string HandlerName(const QObject* control, const char* event) {
  return ToStdString(control->objectName()) + "_" + event;
}

}  // namespace

QFont SystemFont(int size, bool bold, bool underline) {
  QFont font = QApplication::font();
  if (size > 0) font.setPixelSize(size);
  font.setBold(bold);
  font.setItalic(false);
  font.setUnderline(underline);
  return font;
}

void SetTabStop(QWidget* control, bool tabStop) {
  const bool takesText = dynamic_cast<QPlainTextEdit*>(control) != nullptr ||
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
  connect(this, &QPushButton::clicked, context, [this, handler = std::move(handler)] {
    RunHandler(HandlerName(this, "Pressed"), handler);
  });
}

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {}

void PopupMenu::AddRow(std::string_view text) {
  addItem(ToQString(text));
}

std::string PopupMenu::RowText(int row) const {
  return ToStdString(itemText(row));
}

void PopupMenu::OnSelectionChanged(QObject* context, std::function<void()> handler) {
  connect(this, &QComboBox::currentIndexChanged, context, [this, handler = std::move(handler)] {
    RunHandler(HandlerName(this, "SelectionChanged"), handler);
  });
}

Label::Label(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void Label::SetText(std::string_view text) {
  setText(ToQString(text));
  FitText();
}

void Label::FitText() {
  if (wordWrap()) return;
  const int needed = sizeHint().width();
  if (needed > width()) resize(needed, height());
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitText();
}

void Label::OnMouseDown(QObject* context, std::function<bool(int x, int y)> handler) {
  mouseDown_ = std::move(handler);
  // Forget the handler with its context, as connections do.
  connect(context, &QObject::destroyed, this, [this] { mouseDown_ = nullptr; });
}

void Label::mousePressEvent(QMouseEvent* event) {
  if (mouseDown_) {
    const QPoint at = event->position().toPoint();
    const auto handler = mouseDown_;
    const bool handled = RunAnsweringHandler(HandlerName(this, "MouseDown"),
                                             [&] { return handler(at.x(), at.y()); });
    if (handled) {
      event->accept();
      return;
    }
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
  connect(this, &QLineEdit::textChanged, context, [this, handler = std::move(handler)] {
    RunHandler(HandlerName(this, "TextChanged"), handler);
  });
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

}  // namespace Framework
