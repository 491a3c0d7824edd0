#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Text.h"
#include "platform/framework/TextArea.h"
#include "support/SampleText.h"
#include "support/ShownTextArea.h"
#include "support/TextAreaPair.h"

// What the area must never do, whatever the plain area does: put the cursor inside
// a character, keep a composition or a selection across a change of the text it
// belongs to, or lose an edit (or its undo) of a large text it holds packed.
namespace {

using Framework::TextArea;
using TextAreaPair::OnGraphemeBoundary;
using TextAreaPair::Repeated;

class TextAreaFaults : public ShownTextArea {
 public:
  // A point x pixels into the viewport, on the display line that starts at a
  // position.
  QPoint PointAt(int lineStart, int x) const {
    QTextCursor cursor(area->document());
    cursor.setPosition(lineStart);
    return {x, area->cursorRect(cursor).center().y()};
  }

  void Click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(area->viewport(), Qt::LeftButton, modifiers, at);
  }

  // Clicked once, twice or three times at the same place, as a user does.
  void Clicks(QPoint at, int clicks) {
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at);
    if (clicks < 2) return;
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, at);
    if (clicks == 3) QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at);
  }

  void Compose(const QString& preedit) {
    area->setFocus();
    QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QApplication::sendEvent(area, &event);
  }

  QRect InputMethodCursorRectangle() {
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QApplication::sendEvent(area, &query);
    return query.value(Qt::ImCursorRectangle).toRect();
  }

  // Chooses an item of the area's context menu with the mouse.
  void ChooseFromContextMenu(const QString& item) {
    const QPoint at(20, 20);
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &open);
    QMenu* menu = nullptr;
    for (QMenu* shown : area->findChildren<QMenu*>())
      if (shown->isVisible()) menu = shown;
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text().remove(u'&').section(u'\t', 0, 0) == item) {
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QApplication::processEvents();
        return;
      }
    }
    FAIL() << "no item " << item.toStdString();
  }
};

const std::string kThumbsUpMediumSkin = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // U+1F44D U+1F3FD
const std::string kEAcute = "e\xCC\x81";                                     // e + U+0301

// A click anywhere on the first display lines of emoji with skin tones, or of letters
// with marks, Up and Down and Page Up and Page Down from there, and a drag: each
// puts the cursor between two characters as the eye sees them, and a letter typed
// after a click right of a display line's end leaves every character whole.
TEST_F(TextAreaFaults, NoPlaceFoundFromAPointOrADisplayLineIsInsideACharacter) {
  const std::pair<const char*, std::string> samples[] = {
      {"emoji with skin tones", Repeated(kThumbsUpMediumSkin, 2000)},
      {"emoji with skin tones between letters", Repeated("ab" + kThumbsUpMediumSkin, 1500)},
      {"combining marks", Repeated(kEAcute, 4000)},
  };
  const std::pair<const char*, Qt::Key> keys[] = {
      {"Down", Qt::Key_Down},
      {"Up", Qt::Key_Up},
      {"PageDown", Qt::Key_PageDown},
      {"PageUp", Qt::Key_PageUp},
  };
  for (const auto& [name, value] : samples) {
    SCOPED_TRACE(name);
    area->SetText(value);
    const std::vector<int> starts = DisplayLineStarts();
    ASSERT_GT(starts.size(), 60u);
    const int width = area->viewport()->width();
    TextAreaPair::Mismatches wrong;
    const auto check = [&](const std::string& what) {
      const QString text = area->document()->toRawText();
      const QTextCursor cursor = area->textCursor();
      if (!OnGraphemeBoundary(text, cursor.position()) ||
          !OnGraphemeBoundary(text, cursor.anchor()))
        wrong.Add(what + ": " + std::to_string(cursor.anchor()) + "-" +
                  std::to_string(cursor.position()));
    };
    for (int line = 0; line < 3; ++line) {
      for (int x = 0; x < width; x += 2) {
        const std::string at = "line " + std::to_string(line) + " x " + std::to_string(x);
        Click(PointAt(starts[line], x));
        check("click " + at);
        for (const auto& [keyName, key] : keys) {
          QTest::keyClick(area, key);
          check(std::string(keyName) + " after click " + at);
        }
        const QPoint to = PointAt(starts[line + 1], width - 1 - x);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, PointAt(starts[line], x));
        QTest::mouseMove(area->viewport(), to);
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
        check("drag from " + at);
      }
    }
    EXPECT_EQ(wrong.Report(), "") << "cursors (anchor-position) inside a character";

    for (int line = 0; line < 3; ++line) {
      area->SetText(value);
      Click(PointAt(starts[line], width - 1));
      QTest::keyClicks(area, "x");
      const std::string text = area->Text();
      EXPECT_TRUE(Framework::IsValidUtf8(text)) << "line " << line;
      EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "line " << line;
      std::string typedOut = text;
      typedOut.erase(std::min(typedOut.find('x'), typedOut.size()), 1);
      EXPECT_EQ(TextAreaPair::Difference(typedOut, value, "set"), "")
          << "line " << line << ": every character whole";
    }
  }
}

// A composition under way belongs to the text it was begun in: after Stash, or after
// RestoreStashed, the input method is told of none and a click inserts nothing.
TEST_F(TextAreaFaults, ACompositionEndsWithTheTextItWasBegunIn) {
  const QString preedit = QStringLiteral("compose");
  struct Case {
    const char* name;
    std::function<void(TextArea&)> before;  // then the composition begins
    std::function<void(TextArea&)> change;  // during it
    std::string text;                       // what the area holds after a click
  };
  const Case cases[] = {
      {"Stash",
       [](TextArea& a) {
         a.SetText("kept aside");
         a.moveCursor(QTextCursor::End);
       },
       [](TextArea& a) { a.Stash(); }, ""},
      {"Stash of an edited text",
       [](TextArea& a) {
         a.SetText("kept aside");
         a.moveCursor(QTextCursor::End);
         QTest::keyClicks(&a, "!");
       },
       [](TextArea& a) { a.Stash(); }, ""},
      {"RestoreStashed",
       [](TextArea& a) {
         a.SetText("kept aside");
         a.moveCursor(QTextCursor::End);
         QTest::keyClicks(&a, "!");
         a.Stash();
       },
       [](TextArea& a) { a.RestoreStashed(); }, "kept aside!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Where the input method is told the cursor is, with and without a composition
    // begun before the change.
    const auto told = [&](bool composing) {
      area->DropStashed();
      c.before(*area);
      if (composing) Compose(preedit);
      c.change(*area);
      return InputMethodCursorRectangle();
    };
    const QRect without = told(false);
    EXPECT_EQ(told(true), without);
    Click(area->cursorRect().center());
    EXPECT_EQ(area->Text(), c.text);
  }
}

// A double-clicked word, a triple-clicked line, a cursor placed from outside: each
// belongs to the text it was made in. After Stash, a Shift+click selects in the text
// shown, typing edits it, and the stashed text comes back untouched; after the text
// is set anew, a cursor placed on the document stands where it was placed.
TEST_F(TextAreaFaults, KeptCursorsStayWithTheTextTheyWereMadeIn) {
  const std::string stashed = "alpha beta gamma delta";
  const std::string shown = "one two three four five six seven";
  for (const int clicks : {2, 3}) {
    SCOPED_TRACE(clicks == 2 ? "double click" : "triple click");
    area->DropStashed();
    area->SetText(stashed);
    TypeAtEnd("!");  // an undo step, so that Stash keeps the document itself
    QTextCursor beta(area->document());
    beta.setPosition(8);
    Clicks(area->cursorRect(beta).center(), clicks);
    ASSERT_TRUE(area->textCursor().hasSelection());
    area->Stash();
    area->SetText(shown);
    QTextCursor three(area->document());
    three.setPosition(9);
    const QPoint at = area->cursorRect(three).center();
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // no further click of those
    Click(at, Qt::ShiftModifier);
    const QTextCursor selection = area->textCursor();
    EXPECT_EQ(selection.document(), area->document());
    EXPECT_EQ(selection.anchor(), 0) << "from where SetText left the cursor";
    const int selected = selection.position();
    EXPECT_EQ(selected, area->cursorForPosition(at).position());
    QTest::keyClicks(area, "Z");
    EXPECT_EQ(area->Text(), "Z" + shown.substr(static_cast<std::size_t>(selected)));
    area->RestoreStashed();
    EXPECT_EQ(area->Text(), stashed + "!");
  }

  // A cursor placed on the document of a large text just set.
  QTextDocument* document = area->document();
  std::string lines;
  while (lines.size() < 300'000) lines += SampleText::Base64Line(70, 5) + "\n";
  area->SetText(lines);
  QTextCursor placed(document);
  placed.setPosition(1000);
  placed.setPosition(1010, QTextCursor::KeepAnchor);
  area->setTextCursor(placed);
  EXPECT_EQ(area->textCursor().anchor(), 1000);
  EXPECT_EQ(area->textCursor().position(), 1010);
}

// A large text of many lines set by the program, edited by routes that take no
// click or key: the edit is kept, and undone it gives the text back as it was, line
// feeds included, even when stashed and restored in between.
TEST_F(TextAreaFaults, ALargeTextEditedWithoutAClickOrAKeyUndoesToItself) {
  std::string value;
  for (int i = 0; value.size() < 300'000; ++i)
    value += SampleText::Base64Line(60 + i % 20, i) + "\n";
  using T = TextAreaFaults;
  struct Route {
    const char* name;
    std::function<void(T&)> edit;
    std::function<void(T&)> after;  // before the undo
  };
  const auto accessible = [](T& t) { return QAccessible::queryAccessibleInterface(t.area); };
  const auto characters = [](T& t) { return t.area->document()->characterCount() - 1; };
  const Route routes[] = {
      {"context menu: Select All, Delete",
       [](T& t) {
         t.ChooseFromContextMenu(QStringLiteral("Select All"));
         t.ChooseFromContextMenu(QStringLiteral("Delete"));
       },
       [](T&) {}},
      {"context menu: Select All, Delete; Stash, RestoreStashed",
       [](T& t) {
         t.ChooseFromContextMenu(QStringLiteral("Select All"));
         t.ChooseFromContextMenu(QStringLiteral("Delete"));
       },
       [](T& t) {
         t.area->Stash();
         t.area->RestoreStashed();
       }},
      {"context menu: Select All; assistive technology: delete the text",
       [&](T& t) {
         t.ChooseFromContextMenu(QStringLiteral("Select All"));
         accessible(t)->editableTextInterface()->deleteText(0, characters(t));
       },
       [](T&) {}},
      {"assistive technology: select it all, delete the text",
       [&](T& t) {
         accessible(t)->textInterface()->setSelection(0, 0, characters(t));
         accessible(t)->editableTextInterface()->deleteText(0, characters(t));
       },
       [](T&) {}},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    area->DropStashed();
    area->SetText(value);
    route.edit(*this);
    EXPECT_EQ(area->Text(), "");
    EXPECT_TRUE(area->Edited());
    route.after(*this);
    area->undo();
    EXPECT_EQ(TextAreaPair::Difference(area->Text(), value, "set"), "");
  }
}

// A press that fails gives the output area back as it was: its text and undo
// history, and also where its cursor, selection and view stood, whether it held a
// text alone or edits to undo.
TEST_F(TextAreaFaults, AStashedTextComesBackWithItsCursorSelectionAndView) {
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\n";
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "with an edit to undo" : "a text alone");
    area->SetText(lines);
    if (edited) TypeAtEnd("!");
    QTextCursor selection(area->document());
    selection.setPosition(1500);
    selection.setPosition(1520, QTextCursor::KeepAnchor);
    area->setTextCursor(selection);
    const int top = area->verticalScrollBar()->value();
    ASSERT_GT(top, 0);
    const std::string text = area->Text();

    area->Stash();
    area->SetText("a result that failed");
    area->RestoreStashed();
    EXPECT_EQ(area->Text(), text);
    EXPECT_EQ(area->textCursor().anchor(), 1500);
    EXPECT_EQ(area->textCursor().position(), 1520);
    EXPECT_EQ(area->verticalScrollBar()->value(), top);
  }
}

}  // namespace
