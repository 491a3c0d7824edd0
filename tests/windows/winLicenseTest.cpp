/*
 * Tests for the licence window that winLicense() builds and shows centred: a resizable 600 by 576
 * window, a text area filled once per window with 22 agreement lines, and a light green OK button
 * that closes and deletes the window. Resizing keeps the button pinned to the bottom-right corner.
 * The expected lines are built from code points and from Settings values rather than copied, and
 * SplitLines cuts the window's text at the framework's line ending for comparison.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProgramName.h"
#include "app/Settings.h"
#include "platform/framework/Text.h"
#include "support/ControlChecks.h"
#include "support/GuiTesting.h"
#include "support/ProgramTesting.h"
#include "support/WindowTesting.h"
#include "windows/winLicense.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::HandlerTrace;
using GuiTesting::ProcessDeferredDeletes;
using WindowTesting::TimesRun;

class LicenceWindow : public testing::Test {
 protected:
  // A fresh main window at both ends keeps a licence window from one test out of the next.
  void SetUp() override { ProgramTesting::FreshMainWindow(); }
  void TearDown() override { ProgramTesting::FreshMainWindow(); }

  ErrorRecorder errors;
};

// UTF-8 of the code points, written as code points so that the expected text does
// not share the window's spelling of the signs.
std::string Utf8(std::u32string_view codePoints) {
  // Converts the UTF-32 code points to a QString and then to UTF-8 bytes.
  return QString::fromUcs4(codePoints.data(), static_cast<qsizetype>(codePoints.size()))
      .toStdString();
}

std::vector<std::string> ExpectedLines() {
  return {
      Utf8(U"\U0001F4C4 License Agreement"),
      "",
      "Software Title: " + ProgramName(),
      "Author: " + Settings::AuthorName(),
      "",
      "",
      "",
      Utf8(U"\U0001F4A1 If you find this software useful, please consider supporting its "
           U"development through a voluntary donation."),
      "",
      Utf8(U"\u2696\uFE0F Terms of Use"),
      " - Free to use for personal and non-commercial purposes.",
      " - Commercial use requires a licence from the author.",
      " - You may share the program unchanged and free of charge.",
      " - Donations are voluntary and grant no additional rights.",
      "",
      Utf8(U"\u26A0\uFE0F Disclaimer"),
      "This software is provided \x22"
      "as-is\x22, without any warranties or guarantees of any kind. The author is not liable "
      "for any damage or loss arising from its use.",
      "",
      Utf8(U"\U0001F4AC Contact"),
      "For donations, commercial licensing, or inquiries, please visit:",
      Utf8(U"\U0001F310 ") + Settings::MakerWebDomain(),
      Utf8(U"\u2709\uFE0F ") + Settings::MakerSupportEmail(),
  };
}

std::vector<std::string> SplitLines(const std::string& text) {
  const std::string_view eol = Framework::kEndOfLine;
  // n separators always give n+1 pieces: "a", eol, eol, "b" splits into "a", "" and "b", a
  // trailing separator gives an empty last piece, and empty text gives one empty piece.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(eol, start)) != std::string::npos;
       start = end + eol.size()) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST_F(LicenceWindow, IsAResizable600By576WindowWithoutBoxesShownCentred) {
  class winLicense* window = winLicense();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Unlike the About box, this window is visible as soon as winLicense() returns.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "License Agreement");
  EXPECT_EQ(window->ContentArea()->size(), QSize(600, 576));
  EXPECT_EQ(window->WindowMenuBar(), nullptr);
  EXPECT_EQ(window->ContentArea()->minimumSize(), QSize(64, 64));
  EXPECT_EQ(window->ContentArea()->maximumSize(), QSize(32000, 32000));
  WindowTesting::ExpectNoBoxes(window);
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
  EXPECT_TRUE(WindowTesting::IsCentredOnTheMainScreen(window));
}

TEST_F(LicenceWindow, TheTextAreaAndTheLightGreenOkButton) {
  class winLicense* window = winLicense();
  // clang-format off
  const ControlChecks::ControlRow rows[] = {
      {"txtLicense", window->txtLicense(), {0, 0, 600, 537}, 14, false, Qt::ClickFocus},
      {"btnOK", window->btnOK(), {505, 543, 84, 24}, 15, true, Qt::ClickFocus},
  };
  // clang-format on
  ControlChecks::ExpectControls(window->ContentArea(), rows);

  Framework::BevelButton* ok = window->btnOK();
  EXPECT_EQ(ok->font().family(), "Consolas");
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_TRUE(ok->HasBackgroundColor());
  EXPECT_EQ(ok->BackgroundColor().light, QColor(0x80, 0xFF, 0x80));
  EXPECT_EQ(ok->BackgroundColor().dark, QColor(0x80, 0xFF, 0x80));
  EXPECT_EQ(ok->ShownCaptionColor(), QColor(Qt::black));
  EXPECT_EQ(ok->CaptionAlignment(), Qt::AlignCenter);
  EXPECT_FALSE(ok->isDown());
  // Pixel (8, 12) lies on the button's left side, away from the centred caption, so it shows the
  // background fill. Light and dark are the same colour, so the pressed state would look the same.
  EXPECT_EQ(ok->grab().toImage().pixelColor(8, 12), QColor(0x80, 0xFF, 0x80));
}

TEST_F(LicenceWindow, OpeningSetsTheTwentyTwoLinesOfTheAgreement) {
  HandlerTrace trace;
  const std::string text = winLicense()->txtLicense()->Text();
  EXPECT_EQ(TimesRun(trace.names, "winLicense.Event_Opening"), 1);
  EXPECT_TRUE(errors.errors.empty());

  const std::vector<std::string> lines = SplitLines(text);
  // The whole text is printed on failure, and each differing line is reported with its number.
  ASSERT_EQ(lines.size(), 22u) << text;
  EXPECT_FALSE(text.ends_with(Framework::kEndOfLine));
#if !defined(_WIN32)
  EXPECT_EQ(text.find('\r'), std::string::npos);
#endif
  const std::vector<std::string> expected = ExpectedLines();
  for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;

  std::set<std::size_t> blank;
  for (std::size_t i = 0; i < 22; ++i) {
    if (lines[i].empty()) blank.insert(i + 1);
  }
  EXPECT_EQ(blank, (std::set<std::size_t>{2, 5, 6, 7, 9, 15, 18}));
  EXPECT_TRUE(Framework::IsValidUtf8(text));
}

TEST_F(LicenceWindow, AnEditStaysUntilOkAndTheNextWindowShowsTheTextAnew) {
  HandlerTrace trace;
  QPointer<class winLicense> window = winLicense();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const std::string original = window->txtLicense()->Text();
  window->txtLicense()->setFocus();
  // Typed text stays while the window lives: winLicense() returns the same window and runs no
  // second Opening.
  QTest::keyClicks(window->txtLicense(), "edited ");
  const std::string edited = window->txtLicense()->Text();
  ASSERT_NE(edited, original);

  EXPECT_EQ(winLicense(), window.data());
  EXPECT_EQ(window->txtLicense()->Text(), edited);
  EXPECT_EQ(TimesRun(trace.names, "winLicense.Event_Opening"), 1);

  QTest::mouseClick(window->btnOK(), Qt::LeftButton);
  EXPECT_EQ(TimesRun(trace.names, "btnOK_Pressed"), 1);
  ProcessDeferredDeletes();
  // OK deletes the window: after deferred deletes the QPointer is null and no instance remains.
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(WindowTesting::CountOf<class winLicense>(), 0);

  // The next call builds a new window whose Opening sets the original text again.
  class winLicense* fresh = winLicense();
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_EQ(fresh->txtLicense()->Text(), original);
  EXPECT_EQ(TimesRun(trace.names, "winLicense.Event_Opening"), 2);
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(LicenceWindow, ResizingKeepsTheButtonInTheCornerAndTheAreaAboveIt) {
  class winLicense* window = winLicense();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The list includes sizes smaller and larger than the default, sizes that change only one side,
  // and the default itself last. At 600 by 576 the button sits at (505, 543), which is 600-11-84
  // and 576-9-24.
  const QSize sizes[] = {{800, 700}, {601, 577}, {300, 200}, {1200, 576},
                         {600, 900}, {100, 80},  {600, 576}};
  for (const QSize size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    window->resize(size);
    QApplication::processEvents();
    const QSize content = window->ContentArea()->size();
    ASSERT_EQ(content, size);
    const QRect ok = window->btnOK()->geometry();
    EXPECT_EQ(ok.size(), QSize(84, 24));
    EXPECT_EQ(content.width() - (ok.x() + ok.width()), 11);
    EXPECT_EQ(content.height() - (ok.y() + ok.height()), 9);
    const QRect area = window->txtLicense()->geometry();
    EXPECT_EQ(area.topLeft(), QPoint(0, 0));
    EXPECT_EQ(area.width(), content.width());
    // The text area fills the width and leaves 39 pixels below it: the button's 24 and margin of
    // 9, plus a gap of 6. 576-39 gives the default height of 537.
    EXPECT_EQ(content.height() - area.height(), 39);
  }
}

}  // namespace
