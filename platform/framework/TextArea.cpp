#include "platform/framework/TextArea.h"

// Editing: keys, the mouse, the input method, the clipboard, drag and drop, each
// made with the toolkit's text-cursor operations that place, insert and remove.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "platform/framework/Text.h"
#include "platform/framework/TextAreaDisplay.h"

namespace Framework {

using namespace TextAreaDetail;

void TextArea::OnContentsChange(int position, int removed, int added) {
  if (showingValue_) return;
  if (removed != 0 || added != 0) edited_ = true;
  changedSinceCursor_ = true;
  ++changeCount_;
  tellingOfChange = true;
  display_->Changed(position, removed, added);
  UpdateScrollBar();
  viewport()->update();
  TellOfChange(position, removed, added);
  tellingOfChange = false;
}

void TextArea::TellOfChange(int position, int removed, int added) {
  if (QAccessible::isActive()) {
    // As the toolkit's area tells it: the text inserted, and for the text removed,
    // which is gone by now, as many blanks.
    const QString removedText(removed, u' ');
    if (removed == 0) {
      QAccessibleTextInsertEvent inserted(this, position, TextBetween(position, position + added));
      QAccessible::updateAccessibility(&inserted);
    } else if (added == 0) {
      QAccessibleTextRemoveEvent gone(this, position, removedText);
      QAccessible::updateAccessibility(&gone);
    } else {
      QAccessibleTextUpdateEvent replaced(this, position, removedText,
                                          TextBetween(position, position + added));
      QAccessible::updateAccessibility(&replaced);
    }
  }
}

void TextArea::HideSelectionWithoutFocus() {
  QPalette shades = palette();
  shades.setColor(QPalette::Inactive, QPalette::Highlight,
                  shades.color(QPalette::Active, QPalette::Base));
  shades.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  shades.color(QPalette::Active, QPalette::Text));
  setPalette(shades);
}

void TextArea::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  viewport()->update();
}

void TextArea::setTextCursor(const QTextCursor& cursor) {
  // A cursor into another document (one put aside by Stash) is not this text's.
  if (cursor.isNull() || cursor.document() != doc_) return;
  // Unpacking moves every cursor into the document; positions stay the same.
  const int anchor = cursor.anchor();
  const int position = cursor.position();
  Unpack();
  PlaceQuietly(cursor_, anchor, position);
  goalX_ = -1;
  CursorChanged();
}

bool TextArea::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
  const int before = cursor_.position();
  Move(operation, mode);
  CursorChanged();
  return cursor_.position() != before;
}

// Moves the cursor as the toolkit's area does; by the area's own display lines where
// a move goes by lines.
void TextArea::Move(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
  if (operation == QTextCursor::Up || operation == QTextCursor::Down) {
    MoveByDisplayLines(operation == QTextCursor::Down ? 1 : -1, mode);
    return;
  }
  PlaceCursor(MoveTarget(operation, mode), mode);
  goalX_ = -1;
}

// Puts the cursor at a place, the anchor with it or where it was.
void TextArea::PlaceCursor(int position, QTextCursor::MoveMode mode) {
  PlaceQuietly(cursor_, mode == QTextCursor::KeepAnchor ? cursor_.anchor() : position, position);
}

// Where the toolkit's cursor goes by a move other than Up and Down; Home and End go
// by the area's own display lines. In a line that runs from right to left, Left goes
// forward and Right back, and the word-wise moves too.
int TextArea::MoveTarget(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) const {
  const int position = cursor_.position();
  const int anchor = cursor_.anchor();
  // Whether a move by characters or words goes forward: in a line that runs from right
  // to left, Left (or the word-wise Left) does.
  const auto forward = [&](QTextCursor::MoveOperation next, QTextCursor::MoveOperation right,
                           QTextCursor::MoveOperation left) {
    if (operation != right && operation != left) return operation == next;
    return (operation == right) != (display_->DirectionAt(position) == Qt::RightToLeft);
  };
  switch (operation) {
    case QTextCursor::StartOfLine:
    case QTextCursor::EndOfLine: {
      const Display::Line line = display_->LineAt(display_->LineOf(position));
      if (operation == QTextCursor::StartOfLine) return line.block.position() + line.start;
      // At a cut after a blank, or a line separator, the end stops before it, as the
      // toolkit's does at a wrap.
      const bool beforeBlank = !display_->IsLastOfBlock(line) && line.end > line.start &&
                               BlockText(line.block, line.end - 1, line.end).at(0).isSpace();
      return line.block.position() + line.end - (beforeBlank ? 1 : 0);
    }
    case QTextCursor::Start:
      return 0;
    case QTextCursor::End:
      return doc_->characterCount() - 1;
    case QTextCursor::StartOfBlock:
      return TextLineAt(doc_, position, packed_).start;
    case QTextCursor::EndOfBlock:
      return TextLineAt(doc_, position, packed_).end;
    case QTextCursor::Left:
    case QTextCursor::Right:
    case QTextCursor::PreviousCharacter:
    case QTextCursor::NextCharacter: {
      const bool ahead = forward(QTextCursor::NextCharacter, QTextCursor::Right, QTextCursor::Left);
      // A selection collapses to its end on that side.
      if (mode == QTextCursor::MoveAnchor && position != anchor)
        return ahead ? std::max(position, anchor) : std::min(position, anchor);
      return ahead ? NextCharacterPosition(doc_, position, packed_)
                   : PreviousCharacterPosition(doc_, position, packed_);
    }
    case QTextCursor::WordLeft:
    case QTextCursor::WordRight:
    case QTextCursor::PreviousWord:
    case QTextCursor::NextWord:
      return forward(QTextCursor::NextWord, QTextCursor::WordRight, QTextCursor::WordLeft)
                 ? NextWordPosition(doc_, position, packed_)
                 : PreviousWordPosition(doc_, position, packed_);
    case QTextCursor::StartOfWord:
      return StartOfWord(doc_, position, packed_).value_or(position);
    case QTextCursor::EndOfWord:
      return EndOfWord(doc_, position, packed_).value_or(position);
    default: {
      QTextCursor moved = cursor_;
      moved.movePosition(operation, mode);
      return moved.position();
    }
  }
}

void TextArea::CursorChanged(bool ensureVisible) {
  if (QAccessible::isActive()) {
    // As the toolkit's area tells it: a selection that comes, goes or changes, then
    // where the cursor is.
    const bool had = lastAnchor_ != lastPosition_;
    if (had != cursor_.hasSelection() ||
        (cursor_.hasSelection() &&
         (cursor_.anchor() != lastAnchor_ || cursor_.position() != lastPosition_))) {
      QAccessibleTextSelectionEvent selected(this, cursor_.anchor(), cursor_.position());
      QAccessible::updateAccessibility(&selected);
    }
    QAccessibleTextCursorEvent moved(this, cursor_.position());
    QAccessible::updateAccessibility(&moved);
  }
  lastAnchor_ = cursor_.anchor();
  lastPosition_ = cursor_.position();
  if (!paging_) pageCursorY_.reset();
  if (changedSinceCursor_) {
    changedSinceCursor_ = false;
    // After Backspace or Delete of one character the toolkit's cursor has analysed
    // the whole line it stands in, and keeps the analysis, a copy of the line and
    // more, until the line changes again: for a long line it goes back at once.
    const QTextBlock block = cursor_.block();
    if (block.isValid() && block.length() > kLongLine) block.layout()->setText(QString());
  }
  if (ensureVisible) ensureCursorVisible();
  RestartBlink();
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TextArea::RestartBlink() {
  cursorOn_ = hasFocus() && !readOnly_;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash >= 2) {
    blinkTimer_.start(flash / 2, this);
  } else {
    blinkTimer_.stop();
  }
}

bool TextArea::canPaste() const {
  if (readOnly_) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime != nullptr && canInsertFromMimeData(mime);
}

void TextArea::undo() {
  Unpack();
  doc_->undo(&cursor_);
  goalX_ = -1;
  CursorChanged();
}

void TextArea::redo() {
  Unpack();
  doc_->redo(&cursor_);
  goalX_ = -1;
  CursorChanged();
}

void TextArea::copy() {
  if (!cursor_.hasSelection()) return;
  QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TextArea::cut() {
  Unpack();
  if (readOnly_ || !cursor_.hasSelection()) return;
  copy();
  RemoveSelection();
  CursorChanged();
}

void TextArea::paste() {
  Unpack();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime != nullptr && !readOnly_) insertFromMimeData(mime);
}

void TextArea::selectAll() {
  cursor_.select(QTextCursor::Document);
  CursorChanged(false);
}

void TextArea::insertPlainText(const QString& text) {
  Unpack();
  if (readOnly_) return;
  InsertPasted(text, false);
}

QMimeData* TextArea::createMimeDataFromSelection() const {
  auto* copied = new QMimeData;
  const int from = cursor_.selectionStart();
  const int to = cursor_.selectionEnd();
  if (keptValue_ && HoldsValue() && from == 0 && to == doc_->characterCount() - 1 &&
      IsValidUtf8(value_)) {
    copied->setText(ToQString(value_));
  } else {
    copied->setText(TextBetween(from, to));
  }
  return copied;
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText() && !source->text().isEmpty();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
  Unpack();
  if (readOnly_ || source == nullptr || !source->hasText()) return;
  // Decoded here, as the text's own: the clipboard's decoding drops a leading byte
  // order mark, which is a character of the text.
  QString text;
  {
    const QByteArray utf8 = source->data(QStringLiteral("text/plain;charset=utf-8"));
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    text = IsValidUtf8(bytes) && !bytes.empty() ? ToQString(bytes) : source->text();
  }
  InsertPasted(text, true);
}

// A paste goes in as the toolkit's does, as a fragment; text inserted by a call, as
// text.
void TextArea::InsertPasted(const QString& text, bool asFragment) {
  const bool wholeText =
      cursor_.selectionStart() == 0 && cursor_.selectionEnd() == doc_->characterCount() - 1;
  if (asFragment) {
    // Inside an edit block the cursor does not analyse the whole line after the
    // paste. The block begins where the paste's first change falls (the cursor, or
    // the start of the selection it replaces), so that it adds no undo step.
    const bool atFirstChange =
        !cursor_.hasSelection() || cursor_.position() == cursor_.selectionStart();
    if (atFirstChange) cursor_.beginEditBlock();
    cursor_.insertFragment(QTextDocumentFragment::fromPlainText(text));
    if (atFirstChange) cursor_.endEditBlock();
  } else {
    Type(text);
  }
  if (wholeText) pendingValue_ = std::make_unique<QString>(text);
  if (inDrop_) return;  // the drop finishes its edit first
  KeepPastedValue();
  goalX_ = -1;
  CursorChanged();
}

// The area holds exactly the pasted text, as if it had been set; undone, it holds
// what the document shows.
void TextArea::KeepPastedValue() {
  if (pendingValue_ == nullptr) return;
  const std::unique_ptr<QString> text = std::move(pendingValue_);
  keptValue_ = !DocumentKeepsExactly(*text);
  value_ = keptValue_ ? ToStdString(*text) : std::string();
  doc_->setModified(false);
  // An unmodified document joins no later insertion to an earlier one.
  NoteEdit(LastEdit::kNoInsertion);
}

void TextArea::InsertParagraphSeparator() {
  QTextBlockFormat blockFormat = cursor_.blockFormat();
  QTextCharFormat charFormat = cursor_.charFormat();
  // As the toolkit does: after an empty line, formats go back to the default ones
  // before a block is inserted.
  if (cursor_.block().length() == 1) {
    blockFormat = QTextBlockFormat();
    const bool changed = cursor_.blockFormat() != blockFormat;
    charFormat = QTextCharFormat();
    cursor_.setBlockFormat(blockFormat);
    cursor_.setCharFormat(charFormat);
    if (changed) return;
  }
  // As one edit block from the place of its first change, which is how the toolkit
  // records it anyway; inside it the cursor does not analyse the whole line.
  if (cursor_.hasSelection())
    PlaceQuietly(cursor_, cursor_.selectionEnd(), cursor_.selectionStart());
  cursor_.beginEditBlock();
  cursor_.insertBlock(blockFormat, charFormat);
  cursor_.endEditBlock();
}

// Removes the selection as the toolkit's cursor does, as one edit block, but from
// its start and inside a block of the area's own: the undo history is the same, and
// the cursor does not analyse the whole line it stands in after the removal.
void TextArea::RemoveSelection() {
  if (!cursor_.hasSelection()) return;
  PlaceQuietly(cursor_, cursor_.selectionEnd(), cursor_.selectionStart());
  cursor_.beginEditBlock();
  cursor_.removeSelectedText();
  cursor_.endEditBlock();
}

void TextArea::SetClipboardSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!cursor_.hasSelection() || !clipboard->supportsSelection()) return;
  clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

bool TextArea::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && Editable()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    bool common = false;
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
        modifiers == Qt::KeypadModifier) {
      common = key->key() < Qt::Key_Escape;
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
          common = true;
          break;
        default:
          break;
      }
    } else {
      for (const QKeySequence::StandardKey standard :
           {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Redo,
            QKeySequence::Undo, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
            QKeySequence::SelectAll}) {
        if (key->matches(standard)) common = true;
      }
    }
    if (common) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
      if (tabChangesFocus_ || readOnly_) return QAbstractScrollArea::event(event);
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
  // With no other control to move to, a Tab that changes focus reaches the area
  // after all; it types nothing.
  const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
  if (tab && tabChangesFocus_ && (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    e->ignore();
    return;
  }
  const int oldPosition = cursor_.position();
  if (e->matches(QKeySequence::SelectAll)) {
    selectAll();
    SetClipboardSelection();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::Copy)) {
    copy();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::MoveToPreviousPage) ||
      e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage)) {
    MoveByPage(e);
    e->accept();
    return;
  }
  if (CursorMoveKey(e)) {
    SetClipboardSelection();
    e->accept();
    return;
  }
  if (readOnly_) {
    e->ignore();
    return;
  }
  Unpack();
  const quint64 changesBefore = changeCount_;
  // Edits after which the next typed character starts an undo step of its own.
  bool leavesNoInsertion = true;
  bool handled = true;
  if (e->key() == Qt::Key_Backspace &&
      !(e->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
    if (cursor_.hasSelection()) {
      RemoveSelection();
    } else {
      QTextCursor local = cursor_;
      local.deletePreviousChar();
    }
  } else if (e->matches(QKeySequence::InsertParagraphSeparator)) {
    InsertParagraphSeparator();
  } else if (e->matches(QKeySequence::InsertLineSeparator)) {
    Type(QString(QChar::LineSeparator));
    leavesNoInsertion = false;
  } else if (e->matches(QKeySequence::Undo)) {
    undo();
    leavesNoInsertion = false;
  } else if (e->matches(QKeySequence::Redo)) {
    redo();
    leavesNoInsertion = false;
  } else if (e->matches(QKeySequence::Cut)) {
    cut();
  } else if (e->matches(QKeySequence::Paste)) {
    leavesNoInsertion = false;
    QClipboard::Mode mode = QClipboard::Clipboard;
    if (QGuiApplication::clipboard()->supportsSelection() &&
        e->modifiers() == (Qt::CTRL | Qt::SHIFT) && e->key() == Qt::Key_Insert)
      mode = QClipboard::Selection;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(mode);
    if (mime != nullptr) insertFromMimeData(mime);
  } else if (e->matches(QKeySequence::Delete)) {
    DeleteCharacter();
  } else if (e->matches(QKeySequence::Backspace)) {
    QTextCursor local = cursor_;
    local.deletePreviousChar();
  } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
    if (!cursor_.hasSelection()) Move(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    RemoveSelection();
  } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
    if (!cursor_.hasSelection()) Move(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    RemoveSelection();
  } else if (e->matches(QKeySequence::DeleteEndOfLine)) {
    const QTextBlock block = cursor_.block();
    if (cursor_.position() == block.position() + block.length() - 2) {
      Move(QTextCursor::Right, QTextCursor::KeepAnchor);
    } else {
      Move(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    RemoveSelection();
  } else {
    handled = false;
  }
  if (!handled) {
    // What the toolkit takes for input: printable text, formatting characters,
    // private use, a surrogate pair, a tab; not with Ctrl alone.
    const QString text = e->text();
    bool acceptable = false;
    if (!text.isEmpty()) {
      const QChar c = text.at(0);
      const Qt::KeyboardModifiers modifiers = e->modifiers();
      const bool controlOnly = modifiers == Qt::ControlModifier ||
                               modifiers == (Qt::ShiftModifier | Qt::ControlModifier);
      acceptable =
          c.category() == QChar::Other_Format ||
          (!controlOnly &&
           (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
            (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || c == u'\t'));
    }
    if (!acceptable) {
      e->ignore();
      return;
    }
    Type(text);
    leavesNoInsertion = false;
  }
  if (leavesNoInsertion && changeCount_ != changesBefore) NoteEdit(LastEdit::kNoInsertion);
  SetClipboardSelection();
  e->accept();
  if (cursor_.position() != oldPosition) goalX_ = -1;
  CursorChanged();
}

// Delete removes the character after the cursor, as the toolkit's cursor does, but
// without analysing the whole line to find where it ends: its code points go one by
// one from the front, each a removal at the same place, which the document's undo
// history joins into the one step that removing them at once makes.
void TextArea::DeleteCharacter() {
  if (cursor_.hasSelection()) {
    RemoveSelection();
    return;
  }
  const int position = cursor_.position();
  int remaining = NextCharacterPosition(doc_, position, packed_) - position;
  const QString text = TextBetween(position, position + remaining);
  QTextCursor local(doc_);
  for (qsizetype at = 0; remaining > 0;) {
    const int length =
        text.size() > at + 1 && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    PlaceQuietly(local, position + length, position + length);
    local.deletePreviousChar();
    remaining -= length;
    at += length;
  }
}

void TextArea::NoteEdit(LastEdit::Kind kind) {
  lastEdit_ = {kind, cursor_.position(), changeCount_};
}

// Typed text goes in as the toolkit's area puts it in, a plain insertion, which
// joins the undo step of the text typed just before it. The toolkit's cursor then
// analyses the whole line it stands in, at a cost that grows with the line. So where
// the document's own undo grouping is known to come out the same, the insertion is
// made inside an edit block, where the cursor analyses nothing: joined to the block
// of the text typed just before where that is where the document would join it, a
// block of its own where it would start a new step.
void TextArea::Type(const QString& text) {
  const bool plainText = std::none_of(text.begin(), text.end(), [](QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 ||
           c.unicode() == 0xFDD1;
  });
  const bool hadSelection = cursor_.hasSelection();
  const int position = cursor_.position();
  const bool known = lastEdit_.changes == changeCount_ && lastEdit_.kind != LastEdit::kUnknown;
  const bool wouldJoin = lastEdit_.end == position;
  if (plainText && !hadSelection && known && !(lastEdit_.kind == LastEdit::kTyped && wouldJoin)) {
    if (lastEdit_.kind == LastEdit::kTypedInBlock && wouldJoin) {
      cursor_.joinPreviousEditBlock();
    } else {
      cursor_.beginEditBlock();
    }
    cursor_.insertText(text);
    cursor_.endEditBlock();
    NoteEdit(LastEdit::kTypedInBlock);
    return;
  }
  cursor_.insertText(text);
  NoteEdit(plainText && !hadSelection ? LastEdit::kTyped : LastEdit::kUnknown);
}

bool TextArea::CursorMoveKey(QKeyEvent* e) {
  struct KeyMove {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    QTextCursor::MoveMode mode;
  };
  static constexpr QTextCursor::MoveMode kMove = QTextCursor::MoveAnchor;
  static constexpr QTextCursor::MoveMode kSelect = QTextCursor::KeepAnchor;
  static const KeyMove kMoves[] = {
      {QKeySequence::MoveToNextChar, QTextCursor::Right, kMove},
      {QKeySequence::MoveToPreviousChar, QTextCursor::Left, kMove},
      {QKeySequence::SelectNextChar, QTextCursor::Right, kSelect},
      {QKeySequence::SelectPreviousChar, QTextCursor::Left, kSelect},
      {QKeySequence::SelectNextWord, QTextCursor::WordRight, kSelect},
      {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, kSelect},
      {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, kSelect},
      {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, kSelect},
      {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, kSelect},
      {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, kSelect},
      {QKeySequence::SelectStartOfDocument, QTextCursor::Start, kSelect},
      {QKeySequence::SelectEndOfDocument, QTextCursor::End, kSelect},
      {QKeySequence::SelectPreviousLine, QTextCursor::Up, kSelect},
      {QKeySequence::SelectNextLine, QTextCursor::Down, kSelect},
      {QKeySequence::MoveToNextWord, QTextCursor::WordRight, kMove},
      {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, kMove},
      {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, kMove},
      {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, kMove},
      {QKeySequence::MoveToNextLine, QTextCursor::Down, kMove},
      {QKeySequence::MoveToPreviousLine, QTextCursor::Up, kMove},
      {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, kMove},
      {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, kMove},
      {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, kMove},
      {QKeySequence::MoveToEndOfDocument, QTextCursor::End, kMove},
  };
  const KeyMove* move = nullptr;
  for (const KeyMove& candidate : kMoves) {
    if (e->matches(candidate.key)) {
      move = &candidate;
      break;
    }
  }
  if (move == nullptr) return false;
  QTextCursor::MoveOperation operation = move->operation;
  // Selecting a line down from the last one, or up from the first, reaches the end
  // or the start of the text, as in the toolkit's area.
  if (move->mode == QTextCursor::KeepAnchor) {
    const int line = display_->LineOf(cursor_.position());
    if (operation == QTextCursor::Down && line == display_->LineCount() - 1)
      operation = QTextCursor::End;
    if (operation == QTextCursor::Up && line == 0) operation = QTextCursor::Start;
  }
  Move(operation, move->mode);
  CursorChanged();
  return true;
}

void TextArea::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    doc_->setDefaultFont(font());
    display_->SetGeometry(font(), viewport()->width() - 2 * kMargin);
    display_->Rebuild();
    UpdateScrollBar();
    viewport()->update();
  }
}

void TextArea::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blinkTimer_.stop();
  cursorOn_ = false;
  viewport()->update();
}

void TextArea::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blinkTimer_.timerId()) {
    cursorOn_ = !cursorOn_ && !readOnly_;
    viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
  } else if (event->timerId() == tripleClickTimer_.timerId()) {
    tripleClickTimer_.stop();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TextArea::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  mousePressPoint_ = pos;
  mightStartDrag_ = false;
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  mousePressed_ = true;
  if (!preedit_.isEmpty()) {
    // A click ends the composition: the input method commits what it composed, if
    // it will; what it does not commit goes.
    QGuiApplication::inputMethod()->commit();
    if (!preedit_.isEmpty()) {
      preedit_.clear();
      preeditCursor_ = 0;
      viewport()->update();
    }
  }
  if (tripleClickTimer_.isActive() &&
      (pos - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
    Move(QTextCursor::StartOfBlock, QTextCursor::MoveAnchor);
    Move(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Move(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    selectedBlockOnTripleClick_ = cursor_;
    tripleClickTimer_.stop();
  } else {
    const int position = HitTest(pos);
    if (event->modifiers() == Qt::ShiftModifier) {
      ExtendSelection(position, pos.x());
    } else {
      if (cursor_.hasSelection() && position >= cursor_.selectionStart() &&
          position <= cursor_.selectionEnd()) {
        mightStartDrag_ = true;
        return;
      }
      selectedWordOnDoubleClick_ = QTextCursor();
      selectedBlockOnTripleClick_ = QTextCursor();
      PlaceQuietly(cursor_, position, position);
    }
  }
  goalX_ = -1;
  CursorChanged();
}

void TextArea::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint pos = event->position().toPoint();
  if (mightStartDrag_) {
    if ((pos - mousePressPoint_).manhattanLength() > QApplication::startDragDistance()) StartDrag();
    return;
  }
  // As in the toolkit's area, a move with the button held selects in an editable
  // area, or after a press, a double or a triple click in a read-only one.
  if (!mousePressed_ && !Editable() && !selectedWordOnDoubleClick_.hasSelection() &&
      !selectedBlockOnTripleClick_.hasSelection())
    return;
  ExtendSelection(HitTest(pos), pos.x());
  goalX_ = -1;
  CursorChanged();
}

void TextArea::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (mightStartDrag_ && event->button() == Qt::LeftButton) {
    mousePressed_ = false;
    cursor_.setPosition(HitTest(pos));
    mightStartDrag_ = false;
    CursorChanged();
  }
  if (mousePressed_) {
    mousePressed_ = false;
    SetClipboardSelection();
  } else if (event->button() == Qt::MiddleButton && Editable() &&
             QGuiApplication::clipboard()->supportsSelection()) {
    cursor_.setPosition(HitTest(pos));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    if (mime != nullptr) insertFromMimeData(mime);
  }
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint pos = event->position().toPoint();
  mightStartDrag_ = false;
  const int position = HitTest(pos);
  PlaceQuietly(cursor_, position, position);
  const Display::Line line = display_->LineAt(display_->LineOf(position));
  if (line.end > line.start) {
    Move(QTextCursor::StartOfWord, QTextCursor::MoveAnchor);
    Move(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  }
  selectedWordOnDoubleClick_ = cursor_;
  tripleClickPoint_ = pos;
  tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
  SetClipboardSelection();
  goalX_ = -1;
  CursorChanged();
}

// A selection made by lines after a triple click, by words after a double click,
// else by characters.
void TextArea::ExtendSelection(int position, qreal mouseX) {
  if (selectedBlockOnTripleClick_.hasSelection()) {
    ExtendBlockwiseSelection(position);
  } else if (selectedWordOnDoubleClick_.hasSelection()) {
    ExtendWordwiseSelection(position, mouseX);
  } else {
    PlaceQuietly(cursor_, cursor_.anchor(), position);
  }
}

// The selection reaches the edge of the word under the mouse that is nearer to it,
// and only while the mouse is over that word on its display line.
void TextArea::ExtendWordwiseSelection(int position, qreal mouseX) {
  const QTextCursor& word = selectedWordOnDoubleClick_;
  if (position >= word.selectionStart() && position <= word.selectionEnd()) {
    cursor_ = word;
    return;
  }
  const std::optional<int> start = StartOfWord(doc_, position, packed_);
  if (!start) return;
  const std::optional<int> end = EndOfWord(doc_, *start, packed_);
  if (!end || *end == *start || display_->LineOf(*end) != display_->LineOf(*start)) return;
  const qreal startX = CursorX(*start) + kMargin;
  const qreal endX = CursorX(*end) + kMargin;
  if (mouseX < startX || mouseX > endX) return;
  const int anchor = position < word.position() ? word.selectionEnd() : word.selectionStart();
  PlaceQuietly(cursor_, anchor, mouseX - startX < endX - mouseX ? *start : *end);
}

void TextArea::ExtendBlockwiseSelection(int position) {
  const QTextCursor& block = selectedBlockOnTripleClick_;
  if (position >= block.selectionStart() && position <= block.selectionEnd()) {
    cursor_ = block;
    return;
  }
  if (position < block.position()) {
    PlaceQuietly(cursor_, block.selectionEnd(), position);
    Move(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  } else {
    PlaceQuietly(cursor_, block.selectionStart(), position);
    Move(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Move(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  }
}

// A drag of the selection. As in the toolkit's area, the release that follows puts
// the cursor where it happens.
void TextArea::StartDrag() {
  mousePressed_ = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(createMimeDataFromSelection());
  Qt::DropActions actions = Qt::CopyAction;
  Qt::DropAction action;
  if (Editable()) {
    actions |= Qt::MoveAction;
    action = drag->exec(actions, Qt::MoveAction);
  } else {
    action = drag->exec(actions, Qt::CopyAction);
  }
  if (action == Qt::MoveAction && drag->target() != this && drag->target() != viewport()) {
    Unpack();
    RemoveSelection();
    CursorChanged();
  }
}

void TextArea::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The toolkit's own wording, in the user's language where it has it.
  const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled, auto action) {
    const QKeySequence sequence(key);
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    if (!sequence.isEmpty()) label += u'\t' + sequence.toString(QKeySequence::NativeText);
    menu->addAction(label, this, action)->setEnabled(enabled);
  };
  const bool selection = cursor_.hasSelection();
  if (Editable()) {
    add("&Undo", QKeySequence::Undo, doc_->isUndoAvailable(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, doc_->isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, selection, [this] { cut(); });
  }
  add("&Copy", QKeySequence::Copy, selection, [this] { copy(); });
  if (Editable()) {
    add("&Paste", QKeySequence::Paste, canPaste(), [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, selection, [this] {
      Unpack();
      RemoveSelection();
      CursorChanged();
    });
  }
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, !doc_->isEmpty(), [this] { selectAll(); });
  menu->popup(event->globalPos());
}

void TextArea::dragEnterEvent(QDragEnterEvent* event) {
  if (!Editable() || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  dropCursor_ = QTextCursor();
  event->acceptProposedAction();
}

void TextArea::dragMoveEvent(QDragMoveEvent* event) {
  if (!Editable() || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  dropCursor_ = QTextCursor(doc_);
  dropCursor_.setPosition(HitTest(event->position().toPoint()));
  viewport()->update();
  event->acceptProposedAction();
}

void TextArea::dragLeaveEvent(QDragLeaveEvent*) {
  dropCursor_ = QTextCursor();
  viewport()->update();
}

void TextArea::dropEvent(QDropEvent* event) {
  Unpack();
  dropCursor_ = QTextCursor();
  if (!Editable() || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  QTextCursor insertion(doc_);
  insertion.setPosition(HitTest(event->position().toPoint()));
  // One edit: the text moved away and the text dropped.
  insertion.beginEditBlock();
  if (event->dropAction() == Qt::MoveAction &&
      (event->source() == this || event->source() == viewport()))
    cursor_.removeSelectedText();
  cursor_ = insertion;
  inDrop_ = true;
  insertFromMimeData(event->mimeData());
  inDrop_ = false;
  insertion.endEditBlock();
  // Kept exactly only once the drop's edit is complete, so that Undo takes it back.
  KeepPastedValue();
  event->acceptProposedAction();
  CursorChanged();
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
  Unpack();
  if (readOnly_) {
    e->ignore();
    return;
  }
  const bool gettingInput =
      !e->commitString().isEmpty() || e->preeditString() != preedit_ || e->replacementLength() > 0;
  cursor_.beginEditBlock();
  if (gettingInput) cursor_.removeSelectedText();
  if (!e->commitString().isEmpty() || e->replacementLength() != 0) {
    QTextCursor c = cursor_;
    c.setPosition(c.position() + e->replacementStart());
    c.setPosition(c.position() + e->replacementLength(), QTextCursor::KeepAnchor);
    c.insertText(e->commitString());
  }
  for (const QInputMethodEvent::Attribute& attribute : e->attributes()) {
    if (attribute.type == QInputMethodEvent::Selection) {
      // In the terms of the cursor position the area tells: from the start of the
      // surrounding text.
      const int start =
          std::clamp(SurroundingTextStart() + attribute.start, 0, doc_->characterCount() - 1);
      const int end = std::clamp(start + attribute.length, 0, doc_->characterCount() - 1);
      cursor_.setPosition(start, QTextCursor::MoveAnchor);
      cursor_.setPosition(end, QTextCursor::KeepAnchor);
    }
  }
  if (gettingInput) preedit_ = e->preeditString();
  preeditCursor_ = static_cast<int>(e->preeditString().size());
  for (const QInputMethodEvent::Attribute& attribute : e->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
  }
  cursor_.endEditBlock();
  e->accept();
  goalX_ = -1;
  CursorChanged();
}

// Where the text an input method is told of starts: the start of the cursor's line,
// or, deep in a long line, a little before the cursor.
int TextArea::SurroundingTextStart() const {
  const QTextBlock block = cursor_.block();
  return block.position() + std::max(0, cursor_.position() - block.position() - kImAround);
}

// Where the cursor stands with the text an input method is composing before it, at
// the composition's own cursor: there the input method puts its candidate window.
QRect TextArea::ComposingCursorRect() const {
  QRect rect = cursorRect(cursor_);
  if (preedit_.isEmpty()) return rect;
  const Display::Line line = display_->LineAt(display_->LineOf(cursor_.position()));
  const int at = cursor_.position() - line.block.position() - line.start;
  const std::unique_ptr<QTextLayout> layout = display_->LayoutOf(line, at, preedit_);
  const qreal x = std::min(layout->lineAt(0).cursorToX(at + preeditCursor_),
                           std::max<qreal>(display_->Width(), 0));
  rect.moveLeft(static_cast<int>(x) + kMargin);
  return rect;
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Around the cursor only: a line may hold megabytes.
  const QTextBlock block = cursor_.block();
  const int inBlock = cursor_.position() - block.position();
  const int from = SurroundingTextStart() - block.position();
  const int lineEnd = block.length() - 1;
  // As the toolkit's area tells it: the text before (or after) the cursor, then whole
  // lines before (or after) it until there is this much.
  constexpr int kTold = 1024;
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly_;
    case Qt::ImReadOnly:
      return readOnly_;
    case Qt::ImCursorRectangle:
      return ComposingCursorRect();
    case Qt::ImAnchorRectangle: {
      QTextCursor anchor(doc_);
      PlaceQuietly(anchor, cursor_.anchor(), cursor_.anchor());
      return cursorRect(anchor);
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return inBlock - from;
    case Qt::ImAnchorPosition:
      // Never before the surrounding text told, nor after it.
      return std::clamp(cursor_.anchor() - block.position() - from, 0,
                        std::min(lineEnd, inBlock + kImAround) - from);
    case Qt::ImSurroundingText:
      return BlockText(block, from, std::min(lineEnd, inBlock + kImAround));
    case Qt::ImCurrentSelection:
      return TextBetween(cursor_.selectionStart(), cursor_.selectionEnd());
    case Qt::ImTextBeforeCursor: {
      QString told = BlockText(block, from, inBlock);
      for (QTextBlock before = block.previous(); told.size() < kTold && before.isValid();
           before = before.previous())
        told.prepend(
            BlockText(before, std::max(0, before.length() - 1 - kImAround), before.length() - 1) +
            u'\n');
      return told;
    }
    case Qt::ImTextAfterCursor: {
      QString told = BlockText(block, inBlock, std::min(lineEnd, inBlock + kImAround));
      for (QTextBlock after = block.next(); told.size() < kTold && after.isValid();
           after = after.next())
        told.append(u'\n' + BlockText(after, 0, std::min(after.length() - 1, kImAround)));
      return told;
    }
    case Qt::ImMaximumTextLength:
      return QVariant();
    case Qt::ImHints:
      return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
      return cursor_.position();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace Framework
