/*
 * Checks the state the test runner's main leaves after starting the program up to its event loop,
 * and how a run ends. The startup tests read the StartupSnapshot that main filled in before any
 * test ran, so they see the first windows and handler calls rather than later ones. Other tests
 * rebuild the main window with FreshMainWindow. The shutdown tests run a short event loop with
 * RunEventLoopWith, queueing actions such as choosing Exit, closing the window or raising an error
 * from a button handler, and then check the code the loop returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QTest>

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Lifecycle.h"
#include "support/GuiTesting.h"
#include "support/ProgramTesting.h"
#include "windows/winEncryption.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::ProcessDeferredDeletes;
using GuiTesting::RunEventLoopWith;

TEST(Startup, LeavesExactlyOneWindowOpenTheMainWindow) {
  const ProgramTesting::StartupSnapshot& startup = ProgramTesting::Startup();
  // Exactly one window is visible after startup, and it carries the program's title; any other
  // window opened at startup would add a title here.
  EXPECT_EQ(startup.visibleWindowTitles, std::vector<QString>{"Zelmora Encryption"});
  EXPECT_TRUE(startup.firstWindowWasTheMainWindow);
}

TEST(Startup, RunsNoControlHandler) {
  // In particular not the popup's selection handler for the initial row; the main
  // window handles no Opening, so the framework's raising it runs nothing.
  EXPECT_EQ(ProgramTesting::Startup().handlersRun,
            std::vector<std::string>{"winEncryption.Event_Opening"});
}

TEST(Startup, TheApplicationAndTheMainWindowShareOneMenuBar) {
  // The word class is needed because MainMenuBar also names a function returning the shared bar;
  // the elaborated specifier picks the type.
  class MainMenuBar* shared = MainMenuBar();
  // A second call yields the same pointer, so the bar is built once and handed out again.
  EXPECT_EQ(MainMenuBar(), shared);
  EXPECT_EQ(App()->ApplicationMenuBar(), shared);
  EXPECT_EQ(winEncryption()->WindowMenuBar(), shared);
  // Also once the main window has been built again.
  EXPECT_EQ(ProgramTesting::FreshMainWindow()->WindowMenuBar(), shared);
  // Rebuilding the main window must not give the application a different bar either.
  EXPECT_EQ(App()->ApplicationMenuBar(), shared);
}

TEST(Startup, TheApplicationCarriesTheVersionData) {
  // Each field is compared with the program's version data; shortVersion joins the four numeric
  // fields with dots, as in 1.6.0.0.
  const Framework::VersionData& version = App()->Version();
  EXPECT_EQ(version.majorVersion, 1);
  EXPECT_EQ(version.minorVersion, 6);
  EXPECT_EQ(version.bugFixVersion, 0);
  EXPECT_EQ(version.nonReleaseVersion, 0);
  // The stage field is cast to a plain integer so it can be compared with a number.
  EXPECT_EQ(static_cast<std::int64_t>(version.stage), 3);
  EXPECT_EQ(version.longVersion, "Zelmora Software");
  EXPECT_EQ(version.shortVersion, "1.6.0.0");
  EXPECT_EQ(version.packageInfo, "");
}

TEST(Startup, EveryWindowCarriesTheApplicationIcon) {
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // The icon must offer exactly these four square sizes, from 16 up to 256 pixels.
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));

  // Each action below must answer true, and the test expects them to leave five visible top-level
  // windows in all, counting the main window.
  class winEncryption* main = ProgramTesting::FreshMainWindow();
  ASSERT_TRUE(main->HelpAbout_Action());
  ASSERT_TRUE(main->HelpLicenseAgreement_Action());
  ASSERT_TRUE(main->ShowKeysRSA2048_Action());
  ASSERT_TRUE(main->GenerateSecurePassword_Action());
  const QWidgetList windows = QApplication::topLevelWidgets();
  int shown = 0;
  for (QWidget* window : windows) {
    if (!window->isVisible()) continue;
    ++shown;
    SCOPED_TRACE(window->windowTitle().toStdString());
    // Equal cache keys mean each window holds the application icon itself, not merely a
    // look-alike; SCOPED_TRACE names the failing window by its title.
    EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey());
  }
  EXPECT_EQ(shown, 5);
  // Rebuilds the main window once more after the dialogs were opened from it.
  ProgramTesting::FreshMainWindow();
}

TEST(Shutdown, FileExitEndsTheRunWithExitCodeZero) {
  class winEncryption* window = ProgramTesting::FreshMainWindow();
  // RunEventLoopWith runs the event loop with the listed actions and returns its exit code;
  // choosing Exit must end the loop with 0.
  EXPECT_EQ(RunEventLoopWith({[window] { window->FileQuit()->trigger(); }}), 0);
}

// A window other than the main one, open beside it.
class SideWindow : public Framework::Window {
 public:
  SideWindow() : Window("SideWindow") {}

 protected:
  // A 200 by 100 window placed relative to its parent window.
  void Layout() override {
    ApplySettings(
        {.size = {200, 100}, .title = "Side", .placement = Framework::Placement::ParentWindow});
  }
  // No controls: the test only needs a second window that is open.
  void CreateControls0() override {}
};

TEST(Shutdown, ClosingTheMainWindowEndsTheRunWithExitCodeZeroWhateverElseIsOpen) {
  // A QPointer turns null once its object is deleted, which is how the test sees that the window
  // was destroyed.
  QPointer<class winEncryption> window = ProgramTesting::FreshMainWindow();
  QPointer<SideWindow> side = Framework::ImplicitInstance<SideWindow>();
  // ImplicitInstance must have shown the side window, so it is really open when the main window
  // closes.
  ASSERT_TRUE(side->isVisible());
  // Closing the main window ends the loop with 0 even though the side window is still visible.
  EXPECT_EQ(RunEventLoopWith({[window] { window->close(); }}), 0);
  // Deletion after close is deferred, so pending deletes must run before the pointer can turn
  // null.
  ProcessDeferredDeletes();
  EXPECT_TRUE(window.isNull());
  // The side window is still alive after the run and is deleted by hand; deleting a null data()
  // would do nothing.
  delete side.data();
}

TEST(Shutdown, AnErrorInAHandlerIsReportedWithItsMessageAndTheRunGoesOn) {
  class winEncryption* window = ProgramTesting::FreshMainWindow();
  ErrorRecorder recorder;
  // The button's handler throws, so the test can see the error reported instead of the loop
  // ending.
  window->btnEncrypt()->OnPressed(
      window, [] { throw InvalidArgumentException("key must be 32 bytes (256-bit)."); });
  // Two queued actions, the click and then a quit with 5; a return code of 5 shows the loop kept
  // going after the exception.
  const int code =
      RunEventLoopWith({[window] { QTest::mouseClick(window->btnEncrypt(), Qt::LeftButton); },
                        [] { Framework::Quit(5); }});
  EXPECT_EQ(code, 5);  // the loop went on to the next event
  // Exactly one error is recorded, with the exception's type name as its kind.
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recorder.errors[0].kind, "InvalidArgumentException");
  EXPECT_EQ(recorder.errors[0].message, "key must be 32 bytes (256-bit).");
  // The window stays open after the error.
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
