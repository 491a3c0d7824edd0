#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace Framework {

// A multi-line text area that gives back exactly the text value put into it (every
// byte: CR, NUL, U+00A0, U+2028 and bytes that are not UTF-8 included) until the
// user edits it; after an edit it gives the text as shown, with LF between lines.
// A value that is not valid UTF-8 is shown one character per byte. A paste or drop
// that replaces the whole text is kept exactly in the same way.
//
// Laying out one line costs the toolkit time that grows faster than its length, so
// a very long line (an encoded result, say), whether set or pasted, is shown as a
// column of display lines, each as wide as the area, which the toolkit lays out only
// when they are in view. The breaks between them belong to the display alone: the
// value, copies from the area and the text after an edit leave them out.
class TextArea : public QPlainTextEdit {
 public:
  explicit TextArea(QWidget* parent = nullptr);

  std::string Text() const;
  void SetText(std::string_view value);
  void SetText(std::string&& value);
  void SetText(const char* value) { SetText(std::string_view(value)); }
  // The text, leaving the area empty; cheaper than Text() and SetText("") for a
  // large value, which is moved out rather than copied.
  std::string TakeText();

  // Whether the user changed the text since it was last set.
  bool Edited() const { return edited_; }

  // Paints the selection like unselected text while the area has no focus.
  void HideSelectionWithoutFocus();

  // Inserts text at the cursor, over the selection, as a paste does. Hides the
  // toolkit's own, which would show a long line as one block.
  void insertPlainText(const QString& text);

  // Lines up to this many characters are left to the toolkit's own wrapping.
  static constexpr int kLongLine = 1000;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // Shows value_ in place of everything the area held, with no undo step.
  void ShowValue();
  // Shows value_ again, cut for the area's present width and font.
  void RecutValue();
  // Whether value_ is what the area holds.
  bool HoldsValue() const;
  // The document's text between two positions, without the display's own breaks.
  QString DocumentText(int from, int to) const;
  // How wide a display line of a long line may be.
  qreal DisplayLineWidth() const;

  // The exact value, kept only while the document cannot give it back itself (a
  // CR, a NUL, bytes that are not UTF-8...): a large plain text lives once, in the
  // document.
  std::string value_;
  bool keptValue_ = false;
  bool edited_ = false;
  bool showingValue_ = false;
  bool hasLongLine_ = false;
  qreal displayLineWidth_ = 0;
};

}  // namespace Framework
