#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <array>

#include "platform/framework/TextArea.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/framework/Text.h"
#include "platform/framework/TextAreaAccessible.h"
#include "platform/framework/TextAreaDisplay.h"

// A text area and the text it holds: set by the program, given back, packed while
// it is large and unedited, put aside and brought back.
namespace Framework {

using namespace TextAreaDetail;

namespace {

// A replaced text at least this long hands its memory back to the system.
constexpr int kLargeText = 1 << 20;

// Bytes of a value converted for the document at a time.
constexpr std::size_t kPiece = 1 << 20;

// A text the program sets is packed from this size on, in blocks of about this many
// characters.
constexpr std::size_t kPackedText = 256 * 1024;
constexpr qsizetype kPackedBlock = 64 * 1024;

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed heap pages, and after freeing one large block it serves
  // blocks of that size from the heap as well.
  malloc_trim(0);
#endif
}

}  // namespace

// What Stash puts aside.
struct TextArea::Held {
  QTextDocument* document = nullptr;  // or, where there was nothing to undo, the text
  std::string text;
  std::string value;
  bool keptValue = false;
  bool edited = false;
  bool packed = false;
  // Where the cursor and the view stood.
  int anchor = 0;
  int position = 0;
  int top = 0;
};

TextArea::TextArea(QWidget* parent)
    : QAbstractScrollArea(parent), display_(std::make_unique<Display>(this)) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression, false);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(1);
  AdoptDocument(NewTextAreaDocument(this));
  InstallTextAreaAccessibility();
}

TextArea::~TextArea() {
  if (stashed_ != nullptr) delete stashed_->document;
}

void TextArea::AdoptDocument(QTextDocument* document) {
  if (doc_ != nullptr) doc_->disconnect(this);
  doc_ = document;
  packed_ = false;
  ForgetWhatWasKept();
  lastEdit_ = {};  // its undo stack is unknown here
  doc_->setDefaultFont(font());
  cursor_ = QTextCursor(doc_);
  connect(doc_, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
    OnContentsChange(position, removed, added);
  });
  display_->SetGeometry(font(), viewport()->width() - 2 * kMargin);
  display_->Rebuild();
  UpdateScrollBar();
  viewport()->update();
}

// What the area kept of the text it held no longer applies to a new one: a word or
// line selected by a double or triple click, a drop place, a composition under way.
void TextArea::ForgetWhatWasKept() {
  selectedWordOnDoubleClick_ = QTextCursor();
  selectedBlockOnTripleClick_ = QTextCursor();
  dropCursor_ = QTextCursor();
  goalX_ = -1;
  if (!preedit_.isEmpty()) {
    preedit_.clear();
    preeditCursor_ = 0;
    if (hasFocus()) QGuiApplication::inputMethod()->reset();
  }
}

QString TextArea::TextBetween(int from, int to) const {
  if (to <= from) return {};
  QTextCursor cursor(doc_);
  PlaceQuietly(cursor, from, to);
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  if (packed_) text.replace(QChar::LineSeparator, u'\n');
  return text;
}

bool TextArea::HoldsValue() const {
  return !doc_->isModified();
}

std::string TextArea::Text() const {
  if (keptValue_ && HoldsValue()) return value_;
  std::string text;
  text.reserve(static_cast<std::size_t>(doc_->characterCount()));
  ForEachPiece(doc_, 0, doc_->characterCount() - 1, packed_, [&text](QStringView piece) {
    const QByteArray utf8 = piece.toUtf8();
    text.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  });
  return text;
}

std::string TextArea::TakeText() {
  std::string text = keptValue_ && HoldsValue() ? std::move(value_) : Text();
  SetText(std::string());
  return text;
}

void TextArea::SetText(std::string_view value) {
  SetText(std::string(value));
}

void TextArea::SetText(std::string&& value) {
  value_ = std::move(value);
  edited_ = false;
  ShowValue();
  NoteEdit(LastEdit::kNoInsertion);  // nothing to undo
}

// A large text the program sets goes into the document packed: its lines share
// blocks, each line break a line separator, which takes the document a fraction of
// the time and memory of a block for each line. A line break takes one position
// either way, so positions and display lines are the same; the first edit, or
// anything that uses the document as the toolkit's own area does, unpacks it.
void TextArea::ShowValue() {
  ForgetWhatWasKept();
  showingValue_ = true;
  const bool replacesLargeText = doc_->characterCount() >= kLargeText;
  doc_->setUndoRedoEnabled(false);
  doc_->clear();
  packed_ = false;
  if (replacesLargeText) ReleaseFreedMemory();
  const bool utf8 = IsValidUtf8(value_);
  keptValue_ = !utf8;
  // Only a text of several lines and with no line separator of its own is packed,
  // so that it can be told apart.
  const bool severalLines = value_.find_first_of("\r\n") != std::string::npos ||
                            (utf8 && value_.find("\xE2\x80\xA9") != std::string::npos);
  packed_ = value_.size() >= kPackedText && severalLines &&
            (!utf8 || value_.find("\xE2\x80\xA8") == std::string::npos);
  {
    QTextCursor cursor(doc_);
    cursor.beginEditBlock();
    // A byte order mark at the start is a character of the text, not a marker.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    qsizetype inBlock = 0;
    // Converted a piece at a time: the value is never held whole a second time.
    const std::string_view value = value_;
    for (std::size_t at = 0; at < value.size();) {
      std::size_t end = std::min(at + kPiece, value.size());
      if (utf8) {
        while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
          ++end;  // a character is never split
      }
      const std::string_view bytes = value.substr(at, end - at);
      QString piece = utf8 ? decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                           : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
      keptValue_ = keptValue_ || !DocumentKeepsExactly(piece);
      // A CR LF split between pieces stays one line break.
      if (piece.endsWith(u'\r') && end < value.size() && value[end] == '\n') {
        piece.append(u'\n');
        ++end;
      }
      if (!packed_) {
        cursor.insertText(piece);
      } else {
        // A block of its own every so many characters, at a line break.
        piece = PackedLines(std::move(piece));
        qsizetype from = 0;
        while (from < piece.size()) {
          const qsizetype room = std::max<qsizetype>(0, kPackedBlock - inBlock);
          const qsizetype lineBreak =
              room < piece.size() - from ? piece.indexOf(QChar::LineSeparator, from + room) : -1;
          if (lineBreak < 0) {
            cursor.insertText(piece.mid(from));
            inBlock += piece.size() - from;
            break;
          }
          cursor.insertText(piece.mid(from, lineBreak - from));
          cursor.insertBlock();
          inBlock = 0;
          from = lineBreak + 1;
        }
      }
      at = end;
    }
    cursor.endEditBlock();
  }
  doc_->setUndoRedoEnabled(true);
  if (!keptValue_) std::string().swap(value_);  // the document holds it
  if (doc_->characterCount() >= kLargeText) ReleaseFreedMemory();
  doc_->setModified(false);
  showingValue_ = false;
  pendingValue_.reset();
  cursor_ = QTextCursor(doc_);
  display_->Rebuild();
  UpdateScrollBar();
  verticalScrollBar()->setValue(0);
  goalX_ = -1;
  viewport()->update();
}

// The document as the toolkit's own area would hold the same text: a block for each
// line. The text, the cursor, the view and the undo history (none: nothing was
// edited) stay as they were.
void TextArea::Unpack() {
  if (!packed_) return;
  packed_ = false;
  // Positions are the same either way; the cursors are put back where they stood.
  struct Kept {
    QTextCursor* cursor;
    int anchor;
    int position;
    bool valid;
  };
  std::array<Kept, 4> kept{};
  {
    std::size_t i = 0;
    for (QTextCursor* c :
         {&cursor_, &selectedWordOnDoubleClick_, &selectedBlockOnTripleClick_, &dropCursor_})
      kept[i++] = {c, c->anchor(), c->position(), !c->isNull()};
  }
  const int top = verticalScrollBar()->value();
  showingValue_ = true;
  {
    QString text = doc_->toRawText();
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    doc_->setUndoRedoEnabled(false);
    doc_->clear();
    QTextCursor cursor(doc_);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
  }
  doc_->setUndoRedoEnabled(true);
  doc_->setModified(false);
  showingValue_ = false;
  for (const Kept& k : kept) {
    *k.cursor = k.valid ? QTextCursor(doc_) : QTextCursor();
    if (k.valid) PlaceQuietly(*k.cursor, k.anchor, k.position);
  }
  display_->Rebuild();
  UpdateScrollBar();
  verticalScrollBar()->setValue(top);
}

QTextDocument* TextArea::document() const {
  const_cast<TextArea*>(this)->Unpack();
  return doc_;
}

QTextCursor TextArea::textCursor() const {
  const_cast<TextArea*>(this)->Unpack();
  return cursor_;
}

bool TextArea::HasSelection() const {
  return cursor_.hasSelection();
}

bool TextArea::IsUndoAvailable() const {
  return doc_->isUndoAvailable();
}

bool TextArea::IsEmpty() const {
  return doc_->isEmpty();
}

void TextArea::Stash() {
  DropStashed();
  stashed_ = std::make_unique<Held>();
  stashed_->anchor = cursor_.anchor();
  stashed_->position = cursor_.position();
  stashed_->top = verticalScrollBar()->value();
  if (!doc_->isUndoAvailable() && !doc_->isRedoAvailable()) {
    // Nothing to undo: the text alone is kept, moved out rather than copied.
    stashed_->text = TakeText();
    return;
  }
  stashed_->document = doc_;
  stashed_->value = std::move(value_);
  stashed_->keptValue = keptValue_;
  stashed_->edited = edited_;
  stashed_->packed = packed_;
  doc_->disconnect(this);
  doc_->setParent(nullptr);
  doc_ = nullptr;
  value_.clear();
  keptValue_ = false;
  edited_ = false;
  AdoptDocument(NewTextAreaDocument(this));
}

void TextArea::RestoreStashed() {
  if (stashed_ == nullptr) return;
  std::unique_ptr<Held> held = std::move(stashed_);
  if (held->document == nullptr) {
    SetText(std::move(held->text));
  } else {
    QTextDocument* replaced = doc_;
    held->document->setParent(this);
    AdoptDocument(held->document);
    delete replaced;
    packed_ = held->packed;
    value_ = std::move(held->value);
    keptValue_ = held->keptValue;
    edited_ = held->edited;
  }
  const int last = doc_->characterCount() - 1;
  PlaceQuietly(cursor_, std::clamp(held->anchor, 0, last), std::clamp(held->position, 0, last));
  UpdateScrollBar();
  verticalScrollBar()->setValue(held->top);
  viewport()->update();
}

void TextArea::DropStashed() {
  if (stashed_ == nullptr) return;
  delete stashed_->document;
  stashed_.reset();
}

}  // namespace Framework
