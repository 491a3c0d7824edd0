#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QTextCursor>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;
class QTextDocument;

namespace Framework {

class TextAreaAccessible;

// A multi-line text area that gives back exactly the text value put into it (every
// byte: CR, NUL, U+00A0, U+2028 and bytes that are not UTF-8 included) until the
// user edits it; after an edit it gives the text as shown, with LF between lines.
// A value that is not valid UTF-8 is shown one character per byte. A paste or drop
// that replaces the whole text is kept exactly in the same way.
//
// The document holds the user's text and nothing else, and every edit is the same
// text-cursor insertion or removal that the toolkit's own plain text area makes, so
// that the text and undo behave as they do there. Where the toolkit's cursor would
// analyse the whole line it stands in (to find a character, a word, the way a line
// runs), which costs a second on a line of megabytes, the area looks at a bounded
// stretch around the place instead; and it cuts each line into display lines as
// wide as itself, worked out only as far as they are shown.
//
// Its parts, one file each:
// - TextAreaValue.cpp: the text held, set, given back, packed, put aside.
// - TextArea.cpp: editing by keys, mouse, input method, clipboard, drag and drop.
// - TextAreaDisplay.h/.cpp: display lines (cutting, layout, hit testing, painting,
//   scrolling) and the moves that go by them.
// - TextAreaCharacters.h/.cpp: characters, words and the way a line runs, found on a
//   bounded stretch of text; character widths.
// - TextAreaAccessible.h/.cpp: what assistive technology learns and may change.
class TextArea : public QAbstractScrollArea {
 public:
  explicit TextArea(QWidget* parent = nullptr);
  ~TextArea() override;
  TextArea(const TextArea&) = delete;
  TextArea& operator=(const TextArea&) = delete;

  std::string Text() const;
  void SetText(std::string_view value);
  void SetText(std::string&& value);
  void SetText(const char* value) { SetText(std::string_view(value)); }
  // The text, leaving the area empty; cheaper than Text() and SetText("") for a
  // large value, which is moved out rather than copied.
  std::string TakeText();

  // Whether the user changed the text since it was last set.
  bool Edited() const { return edited_; }

  // Puts what the area holds, its undo history included, aside and leaves the area
  // empty; RestoreStashed brings it back as it was, DropStashed lets it go.
  void Stash();
  void RestoreStashed();
  void DropStashed();

  // Paints the selection like unselected text while the area has no focus.
  void HideSelectionWithoutFocus();

  // The operations of the toolkit's plain text area, with the same meaning.
  QTextDocument* document() const;
  QTextCursor textCursor() const;
  void setTextCursor(const QTextCursor& cursor);
  bool moveCursor(QTextCursor::MoveOperation operation,
                  QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
  QRect cursorRect(const QTextCursor& cursor) const;
  // Where the cursor stands, within the text an input method is composing, if any.
  QRect cursorRect() const { return ComposingCursorRect(); }
  QTextCursor cursorForPosition(const QPoint& pos) const;
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  bool tabChangesFocus() const { return tabChangesFocus_; }
  void setTabChangesFocus(bool change) { tabChangesFocus_ = change; }
  bool canPaste() const;
  void ensureCursorVisible();
  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void selectAll();
  void clear() { SetText(std::string()); }
  // Inserts text at the cursor, over the selection, as the toolkit's area does; a
  // text that replaces the whole text is kept exactly, as a paste is.
  void insertPlainText(const QString& text);

  // Lines up to this many characters are laid out whole, as the toolkit's plain
  // text area lays them out; longer ones are cut a display line at a time, from the
  // start, as far as they are shown.
  static constexpr int kLongLine = 4096;

  // What the edit menu asks, without unpacking a packed text.
  bool HasSelection() const;
  bool IsUndoAvailable() const;
  bool IsEmpty() const;

  // The number of display lines (every line cut), and where one starts, for tests
  // and benchmarks.
  int DisplayLineCount() const;
  int DisplayLineStart(int line) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  virtual QMimeData* createMimeDataFromSelection() const;
  virtual bool canInsertFromMimeData(const QMimeData* source) const;
  virtual void insertFromMimeData(const QMimeData* source);

 private:
  class Display;
  struct Held;
  friend class TextAreaAccessible;

  void AdoptDocument(QTextDocument* document);
  void ForgetWhatWasKept();
  // Fills the document with value_, with no undo step.
  void ShowValue();
  void Unpack();
  // Whether value_ is what the area holds.
  bool HoldsValue() const;
  void OnContentsChange(int position, int removed, int added);
  void TellOfChange(int position, int removed, int added);
  // Inserts the text of a paste or drop at the cursor; a text that replaces the
  // whole text is kept exactly once the edit is complete.
  void InsertPasted(const QString& text, bool asFragment);
  void KeepPastedValue();
  void Move(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode);
  void PlaceCursor(int position, QTextCursor::MoveMode mode);
  int MoveTarget(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) const;
  void MoveByPage(QKeyEvent* event);
  void MoveByDisplayLines(int lines, QTextCursor::MoveMode mode);
  void MoveToDisplayLine(int index, QTextCursor::MoveMode mode);
  void DeleteCharacter();
  void RemoveSelection();
  bool CursorMoveKey(QKeyEvent* event);
  void InsertParagraphSeparator();
  // What the last edit left on top of the document's undo stack, as far as the next
  // typed text is concerned.
  struct LastEdit {
    enum Kind {
      kUnknown,
      kNoInsertion,   // no insertion that typed text could join
      kTyped,         // text typed as a plain insertion, ending at end
      kTypedInBlock,  // text typed inside an edit block of its own, ending at end
    };
    Kind kind = kUnknown;
    int end = 0;
    quint64 changes = 0;  // changeCount_ when it was noted; any change since voids it
  };
  void NoteEdit(LastEdit::Kind kind);
  void Type(const QString& text);
  void SetClipboardSelection();
  int HitTest(const QPoint& viewportPoint) const;
  int PositionAt(int lineIndex, qreal x) const;
  qreal CursorX(int position) const;
  // The user's text between two positions of the document, LF between lines.
  QString TextBetween(int from, int to) const;
  void StartDrag();
  void ExtendSelection(int position, qreal mouseX);
  void ExtendWordwiseSelection(int position, qreal mouseX);
  void ExtendBlockwiseSelection(int position);
  void CursorChanged(bool ensureVisible = true);
  void RestartBlink();
  void UpdateScrollBar();
  bool Editable() const { return !readOnly_; }
  int SurroundingTextStart() const;
  QRect ComposingCursorRect() const;
  // Where a display line's top stands in the viewport: below the text's top margin
  // while the view is at the start, at the top otherwise, as in the toolkit's area.
  int LineTop(int index) const;
  // Scrolls so that a position is in view; the cursor stays.
  void ShowPosition(int position);
  // Characters an input method is told of on each side of the cursor.
  static constexpr int kImAround = 1000;

  QTextDocument* doc_ = nullptr;
  QTextCursor cursor_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Held> stashed_;

  // The exact value, kept only while the document cannot give it back itself (a
  // CR, a NUL, bytes that are not UTF-8...): a large plain text lives once, in the
  // document.
  std::string value_;
  bool keptValue_ = false;
  bool edited_ = false;
  bool showingValue_ = false;
  // Whether the document holds the lines of a set text packed (see ShowValue).
  bool packed_ = false;
  // A paste or drop over the whole text, to be kept once its edit is complete.
  std::unique_ptr<QString> pendingValue_;
  bool inDrop_ = false;
  // Whether the document changed since the cursor last moved.
  bool changedSinceCursor_ = false;
  quint64 changeCount_ = 0;
  LastEdit lastEdit_;

  bool readOnly_ = false;
  bool tabChangesFocus_ = false;
  bool cursorOn_ = false;
  QBasicTimer blinkTimer_;
  QBasicTimer tripleClickTimer_;
  QPoint tripleClickPoint_;
  QPoint mousePressPoint_;
  bool mousePressed_ = false;
  bool mightStartDrag_ = false;
  QTextCursor selectedWordOnDoubleClick_;
  QTextCursor selectedBlockOnTripleClick_;
  QTextCursor dropCursor_;
  // Where Up and Down aim, across lines of other lengths.
  qreal goalX_ = -1;
  // Where on screen Page Up and Page Down keep the cursor, from the first of several
  // in a row.
  std::optional<int> pageCursorY_;
  bool paging_ = false;
  // The selection last told of.
  int lastAnchor_ = 0;
  int lastPosition_ = 0;
  QString preedit_;
  int preeditCursor_ = 0;
};

}  // namespace Framework
