/*
 * Gives assistive technology a view of a TextArea: a factory, installed on the first call to
 * InstallTextAreaAccessibility, builds an accessible interface for each TextArea the toolkit asks
 * about. As a friend, the interface reads the area's document, cursor and private helpers
 * directly. Changes to the selection, cursor or text go through copies of the area's cursor,
 * handed back with setTextCursor. Offsets are document positions, clamped to the character count.
 */
#include "platform/framework/TextAreaAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <algorithm>

#include "platform/framework/TextArea.h"
#include "platform/framework/TextAreaCharacters.h"

namespace Framework {

using namespace TextAreaDetail;

// What assistive technology (a screen reader, say) learns of a text area: what the
// toolkit's plain text area tells of itself, its text, cursor and selection, which
// it may also change.
class TextAreaAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit TextAreaAccessible(TextArea* area)
      : QAccessibleWidget(area, QAccessible::EditableText) {}

  // Returns null for any object that is not a TextArea, so no interface is made for it here.
  static QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* area = dynamic_cast<TextArea*>(object);
    return area != nullptr ? new TextAreaAccessible(area) : nullptr;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    // The editable interface is offered only while the area is writable, and read-only is checked
    // on each request, so a read-only area shows no way to edit.
    if (type == QAccessible::EditableTextInterface && !Area()->readOnly_)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.editable = !Area()->readOnly_;
    state.readOnly = Area()->readOnly_;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    // The Value is the whole text, with LF between lines, taken from the same TextBetween that
    // serves ranges.
    if (kind == QAccessible::Value) return text(0, characterCount());
    return QAccessibleWidget::text(kind);
  }

  // There is at most one selection, index 0; any other index, or no selection, reports an empty
  // range at 0.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && Area()->cursor_.hasSelection()) {
      *start = Area()->cursor_.selectionStart();
      *end = Area()->cursor_.selectionEnd();
    }
  }
  int selectionCount() const override { return Area()->cursor_.hasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = Area()->textCursor();
    cursor.clearSelection();
    Area()->setTextCursor(cursor);
  }
  void setSelection(int, int start, int end) override {
    QTextCursor cursor = Area()->textCursor();
    // Setting the anchor first and then the position with KeepAnchor keeps the direction:
    // setSelection(0, 10, 4) selects 4..10 with the cursor at 4.
    cursor.setPosition(Clamped(start));
    cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
    Area()->setTextCursor(cursor);
  }

  int cursorPosition() const override { return Area()->cursor_.position(); }
  void setCursorPosition(int position) override { setSelection(0, position, position); }

  QString text(int start, int end) const override {
    return Area()->TextBetween(Clamped(start), Clamped(end));
  }
  // The document counts one more character than the user's text holds, hence minus one; an empty
  // area gives 0.
  int characterCount() const override { return Area()->doc_->characterCount() - 1; }

  QRect characterRect(int offset) const override {
    QTextCursor at(Area()->doc_);
    // A separate cursor on the document is measured, so the area's own cursor and selection stay
    // as they are.
    PlaceQuietly(at, Clamped(offset), Clamped(offset));
    QRect rect = Area()->cursorRect(at);
    // The cursor rectangle is a thin caret; it is widened to the font's average character width,
    // at least one pixel, to stand for a character.
    rect.setWidth(std::max(1, QFontMetrics(Area()->font()).averageCharWidth()));
    // Viewport coordinates are mapped to global screen coordinates; offsetAtPoint maps them back
    // the other way.
    return QRect(Area()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Area()->HitTest(Area()->viewport()->mapFromGlobal(point));
  }
  // Brings the text into view; the cursor stays where it is.
  void scrollToSubstring(int start, int) override { Area()->ShowPosition(Clamped(start)); }
  // No formatting attributes are reported: the whole text is one run with none.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Selects the range, inserts over it with a copy of the area's cursor, and gives that cursor
  // back, so the area's cursor ends after the inserted text.
  void replaceText(int start, int end, const QString& text) override {
    setSelection(0, start, end);
    QTextCursor cursor = Area()->textCursor();
    cursor.insertText(text);
    Area()->setTextCursor(cursor);
  }

 private:
  TextArea* Area() const { return static_cast<TextArea*>(widget()); }
  // Offsets outside 0..characterCount are pulled to the nearest end; with 5 characters, -3 gives 0
  // and 9 gives 5.
  int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

void InstallTextAreaAccessibility() {
  // A function-local static is initialized only once, so the factory is installed on the first
  // call alone, however often this is called.
  static const bool installed = [] {
    QAccessible::installFactory(&TextAreaAccessible::Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace Framework
