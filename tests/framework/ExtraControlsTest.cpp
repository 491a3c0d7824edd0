/*
 * Tests the framework's two extra controls, BevelButton and ImageViewer, by drawing them
 * off-screen and sending them synthetic mouse input. Colours are checked by grabbing a control
 * into an image with PixelAt. HandlerTrace records each handler call under the control's object
 * name, and ErrorRecorder collects errors thrown inside handlers. PressRecorder acts as the
 * parent, to show whether a press the viewer declined reaches it. Each handler is tied to a
 * context object, and two tests show that destroying the context stops the handler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Exceptions.h"
#include "platform/framework/ExtraControls.h"
#include "support/GuiTesting.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::HandlerTrace;

const QColor kLightGreen(0x80, 0xFF, 0x80);

// A plain parent that records the mouse presses its children let through.
class PressRecorder : public QWidget {
 public:
  // Counts the presses reaching this widget, including those a child ignored and Qt passed on to
  // its parent.
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The colour of the control's pixel at x, y as drawn now.
QColor PixelAt(QWidget* control, int x, int y) {
  // grab renders the widget into a pixmap even when it is not shown, so these checks need no
  // visible window.
  return control->grab().toImage().pixelColor(x, y);
}

TEST(BevelButton, DrawsItsOwnBackgroundOnlyWhileSwitchedOn) {
  Framework::BevelButton button;
  button.resize(84, 24);
  button.SetCaption("OK");
  button.SetBackgroundColor(Framework::ColorGroup::Of(kLightGreen));
  // Setting the colour alone does not switch it on; until then the palette's button colour is
  // drawn.
  EXPECT_FALSE(button.HasBackgroundColor());
  // Inside the bevel, left of the centred caption.
  EXPECT_EQ(PixelAt(&button, 8, 12), button.palette().color(QPalette::Button));

  // Once the colour is switched on, points near both ends of the 84 pixel wide button, x 8 and x
  // 76, show it.
  button.SetHasBackgroundColor(true);
  EXPECT_EQ(PixelAt(&button, 8, 12), kLightGreen);
  EXPECT_EQ(PixelAt(&button, 76, 12), kLightGreen);
}

TEST(BevelButton, KeepsItsCaptionAlignmentAndCaptionColour) {
  Framework::BevelButton button;
  EXPECT_EQ(button.CaptionAlignment(), Qt::AlignCenter);
  EXPECT_EQ(button.ShownCaptionColor(), button.palette().color(QPalette::ButtonText));
  // A caption holding non-ASCII UTF-8 bytes must come back unchanged.
  button.SetCaption("Caption \xE2\x9C\x93");
  EXPECT_EQ(button.Caption(), "Caption \xE2\x9C\x93");
  button.SetCaptionColor(Framework::ColorGroup::Of(Qt::black));
  // The shown caption colour now follows the set colour instead of the palette's default.
  EXPECT_EQ(button.ShownCaptionColor(), QColor(Qt::black));
  button.SetCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(button.CaptionAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
  // Wide enough for its caption.
  EXPECT_GT(button.sizeHint().width(),
            button.fontMetrics().horizontalAdvance(QString::fromUtf8("Caption \xE2\x9C\x93")));
}

TEST(BevelButton, APressRunsThePressedHandlerUnderTheControlsName) {
  QWidget window;
  auto* button = new Framework::BevelButton(&window);
  button->setObjectName("btnOK");
  button->setGeometry(0, 0, 84, 24);
  int pressed = 0;
  button->OnPressed(&window, [&] { ++pressed; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  HandlerTrace trace;
  QTest::mouseClick(button, Qt::LeftButton);
  // A click at 80,20, near the far corner of the 84 by 24 button, still counts as a press.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(80, 20));
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(trace.names, (std::vector<std::string>{"btnOK_Pressed", "btnOK_Pressed"}));
  // After each click the button is up again.
  EXPECT_FALSE(button->isDown());

  // A press that leaves the button before the release presses nothing.
  QTest::mousePress(button, Qt::LeftButton);
  EXPECT_TRUE(button->isDown());
  // Releasing at 200,200, outside the button, cancels the press, so the count stays at 2.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_EQ(pressed, 2);
}

TEST(BevelButton, AnErrorInThePressedHandlerGoesToTheReport) {
  QWidget window;
  auto* button = new Framework::BevelButton(&window);
  button->setObjectName("btnOK");
  button->resize(84, 24);
  // The exception is caught and reported rather than escaping mouseClick.
  button->OnPressed(&window, [] { throw InvalidArgumentException("raised by the button"); });
  ErrorRecorder errors;
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0].message, "raised by the button");
}

TEST(BevelButton, TheHandlerGoesWithItsContext) {
  Framework::BevelButton button;
  button.resize(84, 24);
  int pressed = 0;
  auto context = std::make_unique<QObject>();
  button.OnPressed(context.get(), [&] { ++pressed; });
  // Destroying the context drops the handler, so the later click counts nothing.
  context.reset();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(pressed, 0);
}

// A 4 x 2 picture: left half red, right half blue.
QImage RedBluePicture() {
  QImage picture(4, 2, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 2; ++y) {
    // Columns 2 and 3 turn blue, leaving columns 0 and 1 red.
    for (int x = 2; x < 4; ++x) picture.setPixelColor(x, y, Qt::blue);
  }
  return picture;
}

TEST(ImageViewer, MayHoldNoPictureAndDrawsItsPictureInTheMiddle) {
  Framework::ImageViewer viewer;
  viewer.resize(10, 6);
  EXPECT_TRUE(viewer.Picture().isNull());
  // The drawing without a picture serves as the reference background.
  const QImage empty = viewer.grab().toImage();

  viewer.SetPicture(RedBluePicture());
  EXPECT_EQ(viewer.Picture().size(), QSize(4, 2));
  const QImage drawn = viewer.grab().toImage();
  // The 4 by 2 picture centred in the 10 by 6 viewer starts at x (10-4)/2 = 3 and y (6-2)/2 = 2,
  // so it covers x 3 to 6 and y 2 to 3: red at x 3 and 4, blue at x 5 and 6.
  EXPECT_EQ(drawn.pixelColor(3, 2), QColor(Qt::red));
  EXPECT_EQ(drawn.pixelColor(4, 3), QColor(Qt::red));
  EXPECT_EQ(drawn.pixelColor(5, 2), QColor(Qt::blue));
  EXPECT_EQ(drawn.pixelColor(6, 3), QColor(Qt::blue));
  // Outside the picture the viewer draws what it draws without one.
  for (const QPoint at : {QPoint(0, 0), QPoint(2, 2), QPoint(7, 3), QPoint(4, 4), QPoint(9, 5)}) {
    EXPECT_EQ(drawn.pixelColor(at), empty.pixelColor(at)) << at.x() << "," << at.y();
  }

  viewer.SetPicture(QImage());
  EXPECT_TRUE(viewer.Picture().isNull());
  // Clearing the picture restores exactly the drawing without one.
  EXPECT_EQ(viewer.grab().toImage(), empty);
}

TEST(ImageViewer, AMouseDownReachesTheHandlerWithItsPositionAndAFalseAnswerPassesItOn) {
  PressRecorder parent;
  auto* viewer = new Framework::ImageViewer(&parent);
  viewer->setObjectName("imgPicture");
  // The viewer is 190 by 105, so 189,0 is the last column of its top row.
  viewer->setGeometry(10, 10, 190, 105);
  struct Press {
    int x;
    int y;
  };
  std::vector<Press> presses;
  bool answer = false;
  viewer->OnMouseDown(&parent, [&](int x, int y) {
    presses.push_back({x, y});
    // A false answer means the press was not taken, so it goes on to the parent.
    return answer;
  });

  HandlerTrace trace;
  QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(3, 100));
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].x, 3);
  // Positions are reported in the viewer's own coordinates, not the parent's: 3,100 and not
  // 13,110.
  EXPECT_EQ(presses[0].y, 100);
  EXPECT_EQ(parent.presses, 1);

  answer = true;
  QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(189, 0));
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[1].x, 189);
  // The true answer kept the second press from the parent, so its count stays at 1.
  EXPECT_EQ(parent.presses, 1);
  EXPECT_EQ(trace.names,
            (std::vector<std::string>{"imgPicture_MouseDown", "imgPicture_MouseDown"}));
}

TEST(ImageViewer, AnErrorInTheHandlerGoesToTheReportAndAnswersFalse) {
  PressRecorder parent;
  auto* viewer = new Framework::ImageViewer(&parent);
  viewer->resize(20, 20);
  // A handler that throws is reported and counts as a false answer, so the parent still gets the
  // press.
  viewer->OnMouseDown(&parent,
                      [](int, int) -> bool { throw RuntimeException("raised by the viewer"); });
  ErrorRecorder errors;
  QTest::mouseClick(viewer, Qt::LeftButton);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0].message, "raised by the viewer");
  EXPECT_EQ(parent.presses, 1);
}

TEST(ImageViewer, TheHandlerGoesWithItsContext) {
  Framework::ImageViewer viewer;
  viewer.resize(20, 20);
  int presses = 0;
  auto context = std::make_unique<QObject>();
  viewer.OnMouseDown(context.get(), [&](int, int) {
    ++presses;
    return true;
  });
  // As with the button, the handler goes away with its context.
  context.reset();
  QTest::mouseClick(&viewer, Qt::LeftButton);
  EXPECT_EQ(presses, 0);
}

}  // namespace
