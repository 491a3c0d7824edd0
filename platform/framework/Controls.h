#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <string>
#include <string_view>

// The framework's controls. Each raises its events through the exception hook
// (Handlers.h) under the name "<control name>_<event>", such as "btnOK_Pressed".
// Handlers are attached with a context object (normally the window): they go when
// it goes.
namespace Framework {

// The system font at a size in the framework's points, each one logical pixel (the
// unit window layouts are drawn in, so that captions fit their controls); size 0
// keeps the system's default size.
QFont SystemFont(int size = 0, bool bold = false, bool underline = false);

// Whether the Tab key moves the focus into the control. Text controls still take
// the focus when clicked; other controls then never take it, so that pressing a
// button leaves the focus (and the Edit menu's target) in the text control.
void SetTabStop(QWidget* control, bool tabStop);

// The name a control's handler runs under: "<control name>_<event>".
std::string ControlHandlerName(const QObject* control, const char* event);
// What a control connects its signal to: runs the handler under the exception hook as
// "<control name>_<event>". The signal's arguments are left out.
std::function<void()> HandlerSlot(const QObject* control, const char* event,
                                  std::function<void()> handler);

// A mouse-down handler that a control holds. It runs under the exception hook as
// "<control name>_MouseDown" and is forgotten when its context object goes.
class MouseDownHandler {
 public:
  using Handler = std::function<bool(int x, int y)>;

  void Attach(QObject* control, QObject* context, Handler handler);
  // Whether the handler handled the press; false when there is none.
  bool Run(const QObject* control, const QMouseEvent* event) const;

 private:
  Handler handler_;
};

class PushButton : public QPushButton {
 public:
  // Neither the default nor the cancel button: Return and Escape press nothing.
  explicit PushButton(QWidget* parent = nullptr);

  void OnPressed(QObject* context, std::function<void()> handler);
  template <class W>
  void OnPressed(W* window, void (W::*handler)()) {
    OnPressed(window, [window, handler] { (window->*handler)(); });
  }
};

// A popup menu of text rows with one selected row. Like a label, it grows to the
// right to show its widest row whole where the system font is wider than the one a
// layout was drawn for.
class PopupMenu : public QComboBox {
 public:
  explicit PopupMenu(QWidget* parent = nullptr);

  void AddRow(std::string_view text);
  int RowCount() const { return count(); }
  std::string RowText(int row) const;
  // -1 when no row is selected.
  int SelectedRowIndex() const { return currentIndex(); }
  void SetSelectedRowIndex(int row) { setCurrentIndex(row); }

  // Raised by every change of the selected row, by the user or by code.
  void OnSelectionChanged(QObject* context, std::function<void()> handler);
  template <class W>
  void OnSelectionChanged(W* window, void (W::*handler)()) {
    OnSelectionChanged(window, [window, handler] { (window->*handler)(); });
  }

 protected:
  void changeEvent(QEvent* event) override;
};

// A label. One line of text is never cut short: where the system font is wider than
// the one a layout was drawn for, the label grows to the right to fit its text.
class Label : public QLabel {
 public:
  explicit Label(QWidget* parent = nullptr);

  void SetText(std::string_view text);

  // A mouse button pressed on the label at x, y; the handler answers whether it
  // handled the press.
  void OnMouseDown(QObject* context, std::function<bool(int x, int y)> handler);
  template <class W>
  void OnMouseDown(W* window, bool (W::*handler)(int, int)) {
    OnMouseDown(window, [window, handler](int x, int y) { return (window->*handler)(x, y); });
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitText();

  MouseDownHandler mouseDown_;
};

// A one-line text field.
class TextField : public QLineEdit {
 public:
  explicit TextField(QWidget* parent = nullptr);

  std::string Text() const;
  void SetText(std::string_view text);

  // Raised by every change of the text, by the user or by code.
  void OnTextChanged(QObject* context, std::function<void()> handler);
  template <class W>
  void OnTextChanged(W* window, void (W::*handler)()) {
    OnTextChanged(window, [window, handler] { (window->*handler)(); });
  }
};

// A check box with a caption; its value is whether it is ticked.
// A check box. Like a label, it grows to the right to fit its caption where the
// system font is wider than the one a layout was drawn for.
class CheckBox : public QCheckBox {
 public:
  explicit CheckBox(QWidget* parent = nullptr);

  void SetCaption(std::string_view caption);
  bool Value() const { return isChecked(); }
  void SetValue(bool ticked) { setChecked(ticked); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FitCaption();

  bool fitting_ = false;
};

}  // namespace Framework
