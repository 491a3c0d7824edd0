#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace Framework {

// A multi-line text area that gives back exactly the text value put into it (every
// byte: CR, NUL, U+00A0, U+2028 and bytes that are not UTF-8 included) until the
// user edits it; after an edit it gives the text as shown, with LF between lines.
// A value that is not valid UTF-8 is shown one character per byte.
//
// Laying out one line costs the toolkit time that grows faster than its length, so
// a very long line (an encoded result, say) is shown as a column of display lines, each
// as wide as the area, which the toolkit lays out only when they are in view. The
// breaks between them belong to the display alone: the value, copies from the area
// and the text after an edit leave them out.
class TextArea : public QPlainTextEdit {
 public:
  explicit TextArea(QWidget* parent = nullptr);

  std::string Text() const;
  void SetText(std::string_view value);

  // Whether the user changed the text since it was last set.
  bool Edited() const { return edited_; }

  // Paints the selection like unselected text while the area has no focus.
  void HideSelectionWithoutFocus();

  // Lines up to this many characters are left to the toolkit's own wrapping.
  static constexpr int kLongLine = 1000;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowValue();
  // The document's text between two positions, without the display's own breaks.
  QString DocumentText(int from, int to) const;
  // How wide a display line of a long line may be.
  qreal DisplayLineWidth() const;

  std::string value_;
  bool edited_ = false;
  bool showingValue_ = false;
  bool hasLongLine_ = false;
  qreal displayLineWidth_ = 0;
};

}  // namespace Framework
