/*
 * Exercises the Framework::Window lifecycle through probe windows. Construction hooks run in a
 * fixed order. ImplicitInstance hands back the one live window of a class until that window is
 * destroyed. Controls are found by name and kind. Errors thrown from handlers reach the error
 * report while the event loop keeps running, and anchored controls follow resizes. Probe hooks
 * append to the global gLog and read the global gBehaviour flags; WindowModel resets both around
 * each test. The last tests check how labels, check boxes and popups size themselves to their
 * text, and how colour groups choose between light and dark colours.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"
#include "support/GuiTesting.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::HandlerTrace;
using GuiTesting::ProcessDeferredDeletes;
using GuiTesting::RunEventLoopWith;

// What the probe windows did, in order.
std::vector<std::string> gLog;

// What a probe's handlers do besides logging; each test sets what it needs.
struct ProbeBehaviour {
  // Makes Event_Opening throw, so a test can check that an opening error is reported while the
  // window still comes into being.
  bool raiseInOpening = false;
  // Makes Event_Closing throw. The handler-error test sets it for every case, but only the case
  // that closes the window reaches it before the flags are cleared.
  bool raiseInClosing = false;
  // Makes each control and menu handler throw after it has logged its name.
  bool raiseInHandlers = false;
  // Passed to ApplySettings as the window's visibility, so a test can build the window hidden.
  bool visible = true;
};
// Global because the handlers are member functions that take no test state. SetUp and TearDown
// reset it, so flags set by one test do not carry into the next.
ProbeBehaviour gBehaviour;

// The message names the handler, and the error tests compare it word for word with the recorded
// report.
void Raise(const char* where) {
  throw InvalidArgumentException(std::string("raised in ") + where);
}

// Every overridden hook and handler appends its name to gLog, so the tests can check which ones
// the framework called and in what order.
class ProbeWindow : public Framework::Window {
 public:
  ProbeWindow() : Window("ProbeWindow") {}

  void btnGo_Pressed() {
    gLog.push_back("btnGo_Pressed");
    if (gBehaviour.raiseInHandlers) Raise("btnGo_Pressed");
  }
  void popKind_SelectionChanged() {
    gLog.push_back("popKind_SelectionChanged");
    if (gBehaviour.raiseInHandlers) Raise("popKind_SelectionChanged");
  }
  void txtLength_TextChanged() {
    gLog.push_back("txtLength_TextChanged");
    if (gBehaviour.raiseInHandlers) Raise("txtLength_TextChanged");
  }
  bool lblLink_MouseDown(int, int) {
    gLog.push_back("lblLink_MouseDown");
    if (gBehaviour.raiseInHandlers) Raise("lblLink_MouseDown");
    return true;
  }
  bool Go_Action() {
    gLog.push_back("Go_Action");
    if (gBehaviour.raiseInHandlers) Raise("Go_Action");
    return true;
  }

 protected:
  // Layout runs first during construction. Its settings give the fixed 300 by 200 content size and
  // the title that later tests check, and the visibility comes from gBehaviour.
  void Layout() override {
    gLog.push_back("Layout");
    SetBackgroundColor(Framework::ColorGroup::Of(Qt::white));
    ApplySettings({.size = {300, 200}, .title = "Probe", .visible = gBehaviour.visible});
  }
  // Each control gets its initial value before its handler is attached, and the trace test expects
  // only Event_Opening during construction. The text area is anchored to all four edges.
  void CreateControls0() override {
    gLog.push_back("CreateControls0");
    auto* go = AddControl<Framework::PushButton>("btnGo");
    Place(go, {10, 10, 80, 22});
    go->setText("Go");
    go->OnPressed(this, &ProbeWindow::btnGo_Pressed);

    auto* kind = AddControl<Framework::PopupMenu>("popKind");
    Place(kind, {100, 10, 120, 22});
    for (const char* row : {"zero", "one", "two"}) kind->AddRow(row);
    kind->SetSelectedRowIndex(0);
    kind->OnSelectionChanged(this, &ProbeWindow::popKind_SelectionChanged);

    auto* length = AddControl<Framework::TextField>("txtLength");
    Place(length, {10, 40, 80, 22});
    length->SetText("8");
    length->OnTextChanged(this, &ProbeWindow::txtLength_TextChanged);

    auto* link = AddControl<Framework::Label>("lblLink");
    Place(link, {10, 70, 200, 20});
    link->SetText("www.example.com");
    link->OnMouseDown(this, &ProbeWindow::lblLink_MouseDown);

    auto* area = AddControl<Framework::TextArea>("txaText");
    Place(area, {10, 100, 280, 90}, Framework::kAnchorAll);
  }
  // Registers Go_Action under the name Go, which HandleMenuItem uses in the error test.
  void AddMenuHandlers() override {
    gLog.push_back("AddMenuHandlers");
    AddMenuHandler("Go", this, &ProbeWindow::Go_Action);
  }
  void Event_Opening() override {
    gLog.push_back("Event_Opening");
    if (gBehaviour.raiseInOpening) Raise("Event_Opening");
  }
  void Event_Closing() override {
    gLog.push_back("Event_Closing");
    if (gBehaviour.raiseInClosing) Raise("Event_Closing");
  }
};

// A resizable window with controls anchored in four ways.
class AnchorWindow : public Framework::Window {
 public:
  AnchorWindow() : Window("AnchorWindow") {}

 protected:
  // Resizable, unlike the probe, so the anchor test can change its size.
  void Layout() override {
    ApplySettings({.size = {600, 576}, .title = "Anchors", .resizable = true});
  }
  // txaAll fills the content and stretches both ways. btnRightBottom keeps its distance from the
  // right and bottom edges. btnLeftTop is placed without anchors and keeps its position.
  void CreateControls0() override {
    Place(AddControl<Framework::TextArea>("txaAll"), {0, 0, 600, 537}, Framework::kAnchorAll);
    Place(AddControl<Framework::PushButton>("btnRightBottom"), {505, 543, 84, 24},
          Framework::kAnchorRight | Framework::kAnchorBottom);
    Place(AddControl<Framework::PushButton>("btnLeftTop"), {10, 543, 84, 24});
  }
};

class WindowModel : public testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    gBehaviour = {};
  }
  // Deletes any probe still open as a top-level widget, so the next test's ImplicitInstance builds
  // a fresh one.
  void TearDown() override {
    delete Live();
    gBehaviour = {};
  }

  // The live probe, if any, without building one.
  static ProbeWindow* Live() {
    // Scans the top-level widgets instead of calling ImplicitInstance, which would build a window
    // when none exists.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* probe = dynamic_cast<ProbeWindow*>(widget)) return probe;
    }
    return nullptr;
  }

  // Closing alone leaves the object alive until deferred deletes run, as
  // AClosedWindowIsNotReusedBeforeItIsDestroyed shows; this helper runs them so that Live then
  // finds nothing.
  static void CloseAndDestroy(QWidget* window) {
    window->close();
    ProcessDeferredDeletes();
  }
};

TEST_F(WindowModel, ConstructionRunsTheHooksInOrderThenOpening) {
  // Builds the window, runs Layout, CreateControls0, AddMenuHandlers and then Event_Opening, and
  // shows it.
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  EXPECT_EQ(gLog, (std::vector<std::string>{"Layout", "CreateControls0", "AddMenuHandlers",
                                            "Event_Opening"}));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Probe");
}

TEST_F(WindowModel, InitialValuesRunNoHandler) {
  HandlerTrace trace;
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  EXPECT_EQ(trace.names, std::vector<std::string>{"ProbeWindow.Event_Opening"});
  // The same kind of change that was silent during construction now runs each control's handler
  // exactly once.
  window->Control<Framework::PopupMenu>("popKind")->SetSelectedRowIndex(2);
  window->Control<Framework::TextField>("txtLength")->SetText("12");
  EXPECT_EQ(trace.names,
            (std::vector<std::string>{"ProbeWindow.Event_Opening", "popKind_SelectionChanged",
                                      "txtLength_TextChanged"}));
}

TEST_F(WindowModel, TheLiveWindowIsReusedWhileOpenOrHiddenAndBuiltAnewAfterClosing) {
  ProbeWindow* first = Framework::ImplicitInstance<ProbeWindow>();
  EXPECT_EQ(Framework::ImplicitInstance<ProbeWindow>(), first);
  // Hiding does not end the window's life: the same object comes back and opening has still run
  // only once.
  first->hide();
  EXPECT_EQ(Framework::ImplicitInstance<ProbeWindow>(), first);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "Event_Opening"), 1);

  // Only after close and destruction does ImplicitInstance build a new window, running
  // Event_Opening a second time.
  CloseAndDestroy(first);
  EXPECT_EQ(Live(), nullptr);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "Event_Closing"), 1);
  Framework::ImplicitInstance<ProbeWindow>();
  EXPECT_NE(Live(), nullptr);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "Event_Opening"), 2);
}

TEST_F(WindowModel, AClosedWindowIsNotReusedBeforeItIsDestroyed) {
  // A handler that closes a window and names its class again in the same event
  // dispatch gets a new window, not the one that is about to be destroyed.
  ProbeWindow* first = Framework::ImplicitInstance<ProbeWindow>();
  // The closed window still exists here, yet ImplicitInstance skips it. Once deferred deletes have
  // run, the second window is the one reused.
  first->close();
  ProbeWindow* second = Framework::ImplicitInstance<ProbeWindow>();
  EXPECT_NE(second, first);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "Event_Opening"), 2);
  ProcessDeferredDeletes();
  EXPECT_EQ(Framework::ImplicitInstance<ProbeWindow>(), second);
}

TEST_F(WindowModel, AWindowBuiltHiddenStaysHiddenUntilShown) {
  gBehaviour.visible = false;
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  EXPECT_FALSE(window->isVisible());
  window->show();
  EXPECT_TRUE(window->isVisible());
}

// Control looks up a control by name and type together. A missing name, and a name whose control
// is of another type, both throw NilObjectException.
TEST_F(WindowModel, ControlsAreFoundByNameAndKind) {
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  auto* go = window->Control<Framework::PushButton>("btnGo");
  EXPECT_EQ(go->text(), "Go");
  EXPECT_EQ(go->geometry(), QRect(10, 10, 80, 22));
  // Controls are parented to the content area, not to the window itself.
  EXPECT_EQ(go->parentWidget(), window->ContentArea());
  EXPECT_THROW(window->Control<Framework::PushButton>("btnMissing"), NilObjectException);
  EXPECT_THROW(window->Control<Framework::TextArea>("btnGo"), NilObjectException);
  EXPECT_THROW(window->MenuItemNamed("Go"), NilObjectException);  // no menu bar
}

TEST_F(WindowModel, ErrorsInEveryKindOfHandlerReachTheReportAndTheRunGoesOn) {
  struct Case {
    const char* handler;
    std::function<void(ProbeWindow*)> trigger;
  };
  const Case cases[] = {
      {"btnGo_Pressed",
       [](ProbeWindow* w) {
         QTest::mouseClick(w->Control<Framework::PushButton>("btnGo"), Qt::LeftButton);
       }},
      {"popKind_SelectionChanged",
       [](ProbeWindow* w) { w->Control<Framework::PopupMenu>("popKind")->SetSelectedRowIndex(1); }},
      {"txtLength_TextChanged",
       [](ProbeWindow* w) {
         QTest::keyClicks(w->Control<Framework::TextField>("txtLength"), "9");
       }},
      {"lblLink_MouseDown",
       [](ProbeWindow* w) {
         QTest::mousePress(w->Control<Framework::Label>("lblLink"), Qt::LeftButton);
       }},
      {"Go_Action", [](ProbeWindow* w) { w->HandleMenuItem("Go"); }},
      {"Event_Closing", [](ProbeWindow* w) { w->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    gLog.clear();
    ErrorRecorder recorder;
    ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
    gBehaviour.raiseInHandlers = true;
    gBehaviour.raiseInClosing = true;
    // RunEventLoopWith runs the trigger and then Quit(7) inside the event loop. Getting 7 back
    // shows the loop kept going after the handler threw.
    const int code = RunEventLoopWith({[&] { c.trigger(window); }, [] { Framework::Quit(7); }});
    // Cleared before the window is deleted below, so that nothing run during the deletion throws.
    gBehaviour = {};
    EXPECT_EQ(code, 7);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), c.handler), gLog.end());
    // Exactly one error per case: the one raised by the handler the trigger reached.
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].kind, "InvalidArgumentException");
    EXPECT_EQ(recorder.errors[0].message, std::string("raised in ") + c.handler);
    // In the closing case Live may find nothing, and deleting a null pointer does nothing.
    delete Live();
  }
}

TEST_F(WindowModel, AnErrorInOpeningIsReportedAndTheWindowStays) {
  ErrorRecorder recorder;
  gBehaviour.raiseInOpening = true;
  // An exception from Event_Opening is reported once, and ImplicitInstance still returns a shown
  // window.
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recorder.errors[0].message, "raised in Event_Opening");
}

TEST_F(WindowModel, AFixedWindowHasItsContentSizeAndNoMaximiseBox) {
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->ContentArea()->size(), QSize(300, 200));
  // Equal minimum and maximum sizes make the window fixed, which goes with the missing maximise
  // button.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(WindowModel, TheBackgroundIsTheSystemsWhenTheWindowsOwnIsOff) {
  ProbeWindow* window = Framework::ImplicitInstance<ProbeWindow>();
  // Layout calls SetBackgroundColor with white, yet the window shows the application palette's
  // window colour and does not fill its own background.
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
  EXPECT_FALSE(window->autoFillBackground());
}

TEST_F(WindowModel, AnchoredControlsFollowTheEdgesOfAResizedWindow) {
  auto* window = Framework::ImplicitInstance<AnchorWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Growing by 100 in each direction stretches txaAll from 600 by 537 to 700 by 637 and moves
  // btnRightBottom from (505, 543) to (605, 643). btnLeftTop stays at (10, 543).
  window->resize(700, 676);
  QApplication::processEvents();
  EXPECT_EQ(window->Control<Framework::TextArea>("txaAll")->geometry(), QRect(0, 0, 700, 637));
  EXPECT_EQ(window->Control<Framework::PushButton>("btnRightBottom")->geometry(),
            QRect(605, 643, 84, 24));
  EXPECT_EQ(window->Control<Framework::PushButton>("btnLeftTop")->geometry(),
            QRect(10, 543, 84, 24));
  // Resizing back restores the first rectangles, so anchoring keeps the distances to the edges and
  // does not pile up offsets.
  window->resize(600, 576);
  QApplication::processEvents();
  EXPECT_EQ(window->Control<Framework::TextArea>("txaAll")->geometry(), QRect(0, 0, 600, 537));
  EXPECT_EQ(window->Control<Framework::PushButton>("btnRightBottom")->geometry(),
            QRect(505, 543, 84, 24));
  // Deleted here because TearDown's Live looks only for ProbeWindow.
  delete window;
}

TEST(Labels, AOneLineLabelGrowsToFitItsTextAndNeverShrinks) {
  Framework::Label label;
  label.setGeometry(10, 34, 40, 20);
  label.setFont(Framework::SystemFont(14, true));
  // A one-line label keeps its position and height and widens to at least its size hint.
  label.SetText("Encrypted String:");
  EXPECT_EQ(label.pos(), QPoint(10, 34));
  EXPECT_EQ(label.height(), 20);
  EXPECT_GE(label.width(), label.sizeHint().width());
  // A shorter text leaves the grown width as it is; the label does not go back to 40.
  label.SetText("x");
  EXPECT_GT(label.width(), 40);
  label.setFont(Framework::SystemFont(30, true));
  label.SetText("Encrypted String:");
  EXPECT_GE(label.width(), label.sizeHint().width());
}

TEST(CheckBoxes, ACheckBoxGrowsToFitItsCaptionWhenTheFontIsWider) {
  Framework::CheckBox box;
  box.setGeometry(94, 62, 40, 20);
  box.SetCaption("Include Special Characters");
  EXPECT_EQ(box.pos(), QPoint(94, 62));
  EXPECT_EQ(box.height(), 20);
  EXPECT_GE(box.width(), box.sizeHint().width());
  const int before = box.width();
  // Changing only the font, with no new caption, still widens the box.
  box.setFont(Framework::SystemFont(30, true));
  EXPECT_GT(box.width(), before);
  EXPECT_GE(box.width(), box.sizeHint().width());
}

TEST(PopupMenus, APopupGrowsToShowItsWidestRowWhole) {
  Framework::PopupMenu popup;
  popup.setGeometry(271, 7, 60, 22);
  popup.setFont(Framework::SystemFont(14, true));
  popup.AddRow("Base64");
  // The popup keeps its position and height and widens so that its widest row fits.
  popup.AddRow("Hybrid Quantum Resistant 1024");
  EXPECT_EQ(popup.pos(), QPoint(271, 7));
  EXPECT_EQ(popup.height(), 22);
  EXPECT_GE(popup.width(), popup.sizeHint().width());
}

TEST(CheckBoxes, ACheckBoxAtTheRightEdgeShrinksItsCaptionFontToStayInside) {
  const QFont font = Framework::SystemFont(12, true);
  QWidget probe;
  Framework::CheckBox measure(&probe);
  measure.setFont(font);
  measure.setText("Include Special Characters");
  // needed is the caption's natural width in the bold 12 font, measured on a separate box.
  const int needed = measure.sizeHint().width();

  const struct {
    int room;  // from the box's left edge to its holder's right edge
    bool shrinks;
  } cases[] = {{needed + 50, false}, {needed, false}, {needed - 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    QWidget holder;
    holder.resize(249 + c.room, 300);
    auto* box = new Framework::CheckBox(&holder);
    box->setGeometry(249, 94, 177, 20);
    box->setFont(font);
    box->SetCaption("Include Special Characters");
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_LE(box->geometry().right(), holder.width() - 1);
    EXPECT_EQ(box->font().pixelSize() < 12, c.shrinks);
    EXPECT_TRUE(box->font().bold());
  }
}

TEST(Colors, AOneColourGroupLooksTheSameInTheDarkAppearance) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(20, 20, 20));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  for (const QPalette& appearance : {light, dark}) {
    QApplication::setPalette(appearance);
    Framework::TextArea area;
    Framework::SetBackgroundColor(&area, Framework::ColorGroup::Of(Qt::white));
    // ColorGroup::Of gives one colour for both appearances, so the base and text colours stay
    // white and black.
    Framework::SetTextColor(&area, Framework::ColorGroup::Of(Qt::black));
    // And after the appearance changes under it.
    QApplication::setPalette(
        appearance.color(QPalette::Window) == light.color(QPalette::Window) ? dark : light);
    EXPECT_EQ(area.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(area.palette().color(QPalette::Text), QColor(Qt::black));
  }
  // Restores the light palette so later tests start from the application's own appearance.
  QApplication::setPalette(light);
}

TEST(Colors, TheDarkColourOfAGroupIsUsedInTheDarkAppearance) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  EXPECT_TRUE(Framework::IsDarkAppearance());
  // A group of two colours gives the second in the dark appearance and the first otherwise. Here
  // the dark appearance comes from a palette with a dark window colour and light window text.
  const Framework::ColorGroup group{QColor(Qt::blue), QColor(Qt::yellow)};
  EXPECT_EQ(group.ForCurrentAppearance(), QColor(Qt::yellow));
  QApplication::setPalette(light);
  EXPECT_FALSE(Framework::IsDarkAppearance());
  EXPECT_EQ(group.ForCurrentAppearance(), QColor(Qt::blue));
}

}  // namespace
