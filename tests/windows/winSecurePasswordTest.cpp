/*
 * Tests the secure-password window through real mouse clicks, key clicks, clipboard pastes and
 * undo. It checks the frame, the nine controls, the digit filter on the length field, the
 * generated passwords and the error report for too long a length. Each test gets a window of its
 * own: the fixture closes any live one, lets deferred deletes run, asks winSecurePassword() for
 * the window and waits until it is exposed. The pool strings with DrawnFrom and Shares judge a
 * password by its character classes. HandlerTrace and ErrorRecorder collect the handler calls and
 * reported errors made while they live.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ControlChecks.h"
#include "support/GuiTesting.h"
#include "support/ProgramTesting.h"
#include "windows/winEncryption.h"
#include "windows/winSecurePassword.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::HandlerTrace;
using testing::Contains;
using testing::Not;

// Together the four pools hold 26 + 26 + 10 + 29 = 91 characters, the full pool used when every
// box is ticked.
const std::string kLowercase = "abcdefghijklmnopqrstuvwxyz";
const std::string kUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigits = "0123456789";
const std::string kSpecial = "!@#$%^&*()-_=+[]{};:,.<>/?|`~";

// True when every character of the password is in the pool; an empty password passes for any pool,
// so callers check the length as well.
bool DrawnFrom(const std::string& password, const std::string& pool) {
  return password.find_first_not_of(pool) == std::string::npos;
}

// True when at least one character of the password is among the given characters; always false for
// an empty password.
bool Shares(const std::string& password, const std::string& characters) {
  return password.find_first_of(characters) != std::string::npos;
}

// Closes each top-level window that is a winSecurePassword, then runs deferred deletes so that the
// next winSecurePassword() call starts afresh, as the last test checks.
void CloseLivePasswordWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<class winSecurePassword*>(widget) != nullptr) widget->close();
  }
  GuiTesting::ProcessDeferredDeletes();
}

// Counts exact matches only, used to count the text-changed handler calls in a trace.
long CountOf(const std::vector<std::string>& names, const std::string& name) {
  return std::count(names.begin(), names.end(), name);
}

class PasswordWindow : public testing::Test {
 protected:
  void SetUp() override {
    // Closing first keeps a window left open elsewhere from being reused with its old length,
    // ticks and password.
    CloseLivePasswordWindow();
    window = winSecurePassword();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override { CloseLivePasswordWindow(); }

  // Clicks Generate through the toolkit's event path, so the button's own handler runs as it would
  // for a user.
  void Press() { QTest::mouseClick(window->btnGenerate(), Qt::LeftButton); }

  // Ticks or clears a box by clicking on its tick mark, as the user does.
  static void SetTicked(Framework::CheckBox* box, bool ticked) {
    // Clicks only when the state differs, because each click toggles; the assertion names the box
    // that failed to change.
    if (box->Value() != ticked) {
      // The point (h/2, h/2), e.g. (10, 10) for a 20-pixel-high box, lies on the tick mark
      // whatever the caption's length.
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }
    ASSERT_EQ(box->Value(), ticked) << box->objectName().toStdString();
  }

  // The state of a newly built window, shared by the start test and the reopening test.
  static void ExpectInitialValues(class winSecurePassword* w) {
    EXPECT_EQ(w->txtLength()->Text(), "8");
    for (Framework::CheckBox* box : {w->ckbIncludeUppercase(), w->ckbIncludeLowercase(),
                                     w->ckbIncludeNumbers(), w->ckbIncludeSpecial()}) {
      EXPECT_TRUE(box->Value()) << box->objectName().toStdString();
    }
    EXPECT_EQ(w->txaPassword()->Text(), "");
  }

  // Set in SetUp and replaced by the centring test; TearDown closes whichever window is live, not
  // only this one.
  class winSecurePassword* window = nullptr;
};

TEST_F(PasswordWindow, FrameIsTitled446By470AndNotResizable) {
  EXPECT_EQ(window->windowTitle(), "Zelmora Encryption - Generate Secure Password");
  EXPECT_EQ(window->ContentArea()->size(), QSize(446, 470));
  // The content area and the window have one size only because the window has no menu bar.
  EXPECT_EQ(window->size(), QSize(446, 470));  // no menu bar
  ControlChecks::ExpectFixedWithCloseAndMinimiseBoxes(window);
  EXPECT_EQ(window->Settings().placement, Framework::Placement::ParentWindow);
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
}

TEST_F(PasswordWindow, NineControlsByNameAtTheirPlacesInCreationOrder) {
  // All bold. None is reached with Tab; the text controls still take the focus when
  // clicked.
  // clang-format off
  const ControlChecks::ControlRow rows[] = {
      {"lblLength", window->lblLength(), {27, 20, 55, 30}, 12, true, Qt::NoFocus, "Length:",
       {.alignment = Qt::AlignRight}},
      {"txtLength", window->txtLength(), {94, 20, 80, 30}, 14, true, Qt::ClickFocus, "8",
       {.alignment = Qt::AlignHCenter}},
      {"ckbIncludeUppercase", window->ckbIncludeUppercase(), {94, 62, 143, 20}, 12, true,
       Qt::NoFocus, "Include Uppercase"},
      {"ckbIncludeLowercase", window->ckbIncludeLowercase(), {249, 62, 143, 20}, 12, true,
       Qt::NoFocus, "Include Lowercase"},
      {"ckbIncludeNumbers", window->ckbIncludeNumbers(), {94, 94, 143, 20}, 12, true,
       Qt::NoFocus, "Include Numbers"},
      {"ckbIncludeSpecial", window->ckbIncludeSpecial(), {249, 94, 177, 20}, 12, true,
       Qt::NoFocus, "Include Special Characters"},
      {"btnGenerate", window->btnGenerate(), {183, 139, 80, 30}, 0, true, Qt::NoFocus,
       "Generate"},
      {"lblPassword", window->lblPassword(), {27, 169, 68, 30}, 12, true, Qt::NoFocus,
       "Password:", {.alignment = Qt::AlignLeft}},
      {"txaPassword", window->txaPassword(), {27, 196, 399, 254}, 14, true, Qt::ClickFocus, ""},
  };
  // clang-format on
  ControlChecks::ExpectControls(window->ContentArea(), rows);
}

TEST_F(PasswordWindow, StartsWithLengthEightAllBoxesTickedAndNoPassword) {
  ExpectInitialValues(window);
}

TEST_F(PasswordWindow, IsCentredOnTheWindowThatWasActive) {
  // The fixture's window is closed first so that the new one is built while the main window is
  // active and is placed against it.
  CloseLivePasswordWindow();
  class winEncryption* main = ProgramTesting::FreshMainWindow();
  QApplication::setActiveWindow(main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  window = winSecurePassword();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Perfect centring gives an offset of zero; the allowance below is the width or height the frame
  // adds, e.g. a frame 16 pixels wider than the client allows 16 pixels across.
  const QPoint offset = window->frameGeometry().center() - main->frameGeometry().center();
  // Within the frame's margins, which the system adds only once the window is shown.
  EXPECT_LE(std::abs(offset.x()), window->frameGeometry().width() - window->width());
  EXPECT_LE(std::abs(offset.y()), window->frameGeometry().height() - window->height());
}

TEST_F(PasswordWindow, TheLengthFieldKeepsOnlyTheDigitsTypedOrPasted) {
  struct Case {
    const char* start;
    int caret;  // where the user types or pastes
    const char* typed;
    QString pasted;
    QString expected;
    int expectedCaret;
    // Typing "1a2" into "" gives 4: "1", "1a", the rewrite back to "1", then "12". A paste of
    // digits only, as "1234", gives 1, with no rewrite.
    long events;  // text-changed events, the handler's own rewrite included
  };
  // The caret follows the kept digits: pasting "\t-3.5e+1 " at 0 in "12" keeps "351", giving
  // "35112" with the caret at 3.
  const Case cases[] = {
      {"", 0, "1a2", "", "12", 2, 4},
      {"8", 1, "x", "", "8", 1, 2},
      {"8", 0, "a5", "", "58", 1, 3},
      {"8", 1, "-.+", "", "8", 1, 6},
      {"", 0, "", "12 34", "1234", 4, 2},
      {"", 0, "", "1234", "1234", 4, 1},
      {"12", 1, "", "x9 y", "192", 2, 2},
      {"12", 0, "", "\t-3.5e+1 ", "35112", 3, 2},
      // Digits of other scripts, full-width and superscript digits are not numbers here.
      {"7", 1, "", QString::fromUtf8("\xD9\xA3\xEF\xBC\x91\xC2\xB2\xF0\x9D\x9F\x8E"), "7", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("start \"") + c.start + "\", typed \"" + c.typed + "\", pasted \"" +
                 c.pasted.toStdString() + "\"");
    Framework::TextField* field = window->txtLength();
    field->SetText(c.start);
    field->setCursorPosition(c.caret);
    window->activateWindow();
    field->setFocus();
    HandlerTrace trace;
    // An empty paste string means the case types; a case that pastes types nothing.
    if (c.pasted.isEmpty()) {
      QTest::keyClicks(field, c.typed);
    } else {
      // The text goes through the system clipboard and the Paste shortcut, so the field's own
      // paste path, not SetText, is what the filter sees.
      QApplication::clipboard()->setText(c.pasted);
      QTest::keySequence(field, QKeySequence::Paste);
    }
    EXPECT_EQ(field->text(), c.expected);
    EXPECT_EQ(field->cursorPosition(), c.expectedCaret);
    EXPECT_EQ(CountOf(trace.names, "txtLength_TextChanged"), c.events);
  }
}

TEST_F(PasswordWindow, DigitsTypedLeaveTheFieldAloneSoTheyCanBeUndone) {
  Framework::TextField* field = window->txtLength();
  field->setCursorPosition(1);
  // A digit alone triggers no rewrite, which is what leaves the field's undo history in one piece
  // for the Undo below.
  QTest::keyClicks(field, "5");
  ASSERT_EQ(field->text(), "85");
  QTest::keySequence(field, QKeySequence::Undo);
  EXPECT_EQ(field->text(), "8");
}

TEST_F(PasswordWindow, TheLengthFieldHoldsMoreDigitsThanTheToolkitsUsualLimit) {
  // 40000 digits is past a line edit's default maximum length of 32767, so all of them stay only
  // if the window raises that limit.
  const QString digits(40000, u'9');
  QApplication::clipboard()->setText(digits);
  window->txtLength()->SetText("");
  QTest::keySequence(window->txtLength(), QKeySequence::Paste);
  EXPECT_EQ(window->txtLength()->text(), digits);
}

TEST_F(PasswordWindow, TheLengthTextGivesThePasswordLength) {
  struct Case {
    const char* lengthText;
    std::size_t expected;
  };
  // Leading zeros are read away, so "007" gives 7, and an empty or all-zero length gives an empty
  // password; Generate never rewrites the length text.
  const Case cases[] = {{"8", 8}, {"007", 7}, {"1", 1}, {"120", 120}, {"", 0}, {"000", 0}};
  const std::string pool = kLowercase + kUppercase + kDigits + kSpecial;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("length \"") + c.lengthText + "\"");
    // Filling the area first shows that even a zero length replaces the old password, here with an
    // empty one.
    window->txaPassword()->SetText("previous");
    window->txtLength()->SetText(c.lengthText);
    Press();
    const std::string password = window->txaPassword()->Text();
    EXPECT_EQ(password.size(), c.expected);
    EXPECT_TRUE(DrawnFrom(password, pool)) << password;
    EXPECT_EQ(window->txtLength()->Text(), c.lengthText);
  }
}

TEST_F(PasswordWindow, EachPressReplacesThePasswordWithANewOne) {
  Press();
  const std::string first = window->txaPassword()->Text();
  ASSERT_EQ(first.size(), 8u);
  Press();
  const std::string second = window->txaPassword()->Text();
  EXPECT_EQ(second.size(), 8u);
  // Two equal eight-character draws from 91 characters are too unlikely to happen by chance, so a
  // match means no new draw.
  EXPECT_NE(second, first);
}

TEST_F(PasswordWindow, OnlyNumbersWithLengthSixGivesSixDigits) {
  SetTicked(window->ckbIncludeUppercase(), false);
  SetTicked(window->ckbIncludeLowercase(), false);
  SetTicked(window->ckbIncludeSpecial(), false);
  window->txtLength()->SetText("6");
  Press();
  const std::string password = window->txaPassword()->Text();
  EXPECT_EQ(password.size(), 6u);
  EXPECT_TRUE(DrawnFrom(password, kDigits)) << password;
}

// Every combination of the four boxes, with a length long enough that each chosen
// class shows up (a class of 10 in a pool of 91 is missed from 400 draws with a
// chance below 1e-20).
TEST_F(PasswordWindow, EachCombinationOfBoxesDrawsFromItsClassesOnly) {
  struct Class {
    Framework::CheckBox* box;
    const std::string& characters;
  };
  const Class classes[] = {{window->ckbIncludeUppercase(), kUppercase},
                           {window->ckbIncludeLowercase(), kLowercase},
                           {window->ckbIncludeNumbers(), kDigits},
                           {window->ckbIncludeSpecial(), kSpecial}};
  window->txtLength()->SetText("400");
  // Bit i ticks classes[i], so 5 (binary 0101) ticks uppercase and numbers and clears lowercase
  // and special.
  for (unsigned ticks = 0; ticks < 16; ++ticks) {
    SCOPED_TRACE("boxes ticked (upper, lower, numbers, special as bits 0 to 3): " +
                 std::to_string(ticks));
    std::string pool;
    for (unsigned i = 0; i < 4; ++i) {
      const bool ticked = ((ticks >> i) & 1u) != 0;
      SetTicked(classes[i].box, ticked);
      if (ticked) pool += classes[i].characters;
    }
    Press();
    const std::string password = window->txaPassword()->Text();
    ASSERT_EQ(password.size(), 400u);
    // With no box ticked the window still gives a password, made of lowercase letters only.
    if (pool.empty()) {
      EXPECT_TRUE(DrawnFrom(password, kLowercase)) << password;
      continue;
    }
    EXPECT_TRUE(DrawnFrom(password, pool)) << password;
    for (unsigned i = 0; i < 4; ++i) {
      if (((ticks >> i) & 1u) != 0) {
        EXPECT_TRUE(Shares(password, classes[i].characters)) << "class " << i;
      }
    }
  }
}

// Run once as it is and once more by CTest under QT_SCALE_FACTOR=1.5.
TEST_F(PasswordWindow, EveryCaptionShowsWholeInsideTheWindow) {
  // An unset variable means no scaling; the ratio check shows the scale actually reached the
  // window.
  const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                           ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                           : 1.0;
  EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), scale);
  const QRect inside = window->ContentArea()->rect();
  for (QWidget* control :
       window->ContentArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(control->objectName().toStdString());
    // Every direct child must lie inside the content area, and each label or box must be at least
    // as wide as its size hint so that no caption is cut off.
    EXPECT_TRUE(inside.contains(control->geometry()))
        << control->geometry().right() << " past " << inside.right();
    if (dynamic_cast<QCheckBox*>(control) != nullptr || dynamic_cast<QLabel*>(control) != nullptr) {
      EXPECT_GE(control->width(), control->sizeHint().width());
    }
    // Only the box at the right edge gives way; the others keep their 12 pixels.
    if (dynamic_cast<QCheckBox*>(control) != nullptr && control != window->ckbIncludeSpecial()) {
      EXPECT_EQ(control->font().pixelSize(), 12);
    }
  }
}

TEST_F(PasswordWindow, ATooLongLengthIsReportedAndLeavesThePreviousPassword) {
  struct Case {
    std::string lengthText;
    std::string message;
  };
  // Every case shares this prefix; only the part naming the asked length differs.
  const std::string most = "A password can have at most 1000000 characters; ";
  // Lengths beyond the 64-bit range are named as typed, less leading zeros, up to 20
  // digits; a longer one by its count of digits, so that the message stays short.
  const Case cases[] = {
      {"1000001", most + "1000001 were asked for."},
      {"0001000001", most + "1000001 were asked for."},
      {"9223372036854775807", most + "9223372036854775807 were asked for."},
      {"9223372036854775808", most + "9223372036854775808 were asked for."},
      {"00099999999999999999999", most + "99999999999999999999 were asked for."},
      {"000099999999999999999999999999", most + "a number of 26 digits was asked for."},
      {"1" + std::string(1'000'000, '0'), most + "a number of 1000001 digits was asked for."},
  };
  // One valid press first gives an eight-character password that each failing press below must
  // leave in place.
  Press();
  const std::string previous = window->txaPassword()->Text();
  ASSERT_EQ(previous.size(), 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthText.substr(0, 40));
    // A recorder for each case, so each case must report exactly one error of its own.
    ErrorRecorder recorder;
    window->txtLength()->SetText(c.lengthText);
    Press();
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].kind, "InvalidArgumentException");
    EXPECT_EQ(recorder.errors[0].message, c.message);
    EXPECT_EQ(window->txaPassword()->Text(), previous);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the busy cursor went
  }
}

TEST_F(PasswordWindow, IsTheSameWindowWhileOpenAndStartsAfreshAfterClosing) {
  // Adds a 5 to the initial "8", making the length "85" that the 85-character check needs.
  QTest::keyClicks(window->txtLength(), "5");
  SetTicked(window->ckbIncludeSpecial(), false);
  SetTicked(window->ckbIncludeUppercase(), false);
  Press();
  const std::string password = window->txaPassword()->Text();
  ASSERT_EQ(password.size(), 85u);

  // While the window is open a second call returns the same window, with its edits and password
  // kept.
  EXPECT_EQ(winSecurePassword(), window);
  EXPECT_EQ(window->txtLength()->Text(), "85");
  EXPECT_FALSE(window->ckbIncludeSpecial()->Value());
  EXPECT_FALSE(window->ckbIncludeUppercase()->Value());
  EXPECT_EQ(window->txaPassword()->Text(), password);

  CloseLivePasswordWindow();
  // The trace starts before the fresh window is built, so any text-changed call made during
  // construction is caught.
  HandlerTrace trace;
  class winSecurePassword* fresh = winSecurePassword();
  ASSERT_TRUE(fresh->isVisible());
  ExpectInitialValues(fresh);
  // The initial "8" is set before the filter is attached.
  EXPECT_THAT(trace.names, Not(Contains("txtLength_TextChanged")));
}

}  // namespace
