#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/Startup.h"
#include "platform/framework/Handlers.h"
#include "platform/framework/Lifecycle.h"
#include "support/GuiTesting.h"
#include "support/ProgramTesting.h"
#include "windows/winEncryption.h"

// Starts the program as Main does, up to its event loop, then runs the tests on it;
// the tests run the loop themselves where they need it.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);

  QTemporaryDir settingsFolder;
  // The per-user configuration folder of the run, for the program and the toolkit alike.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
  ProgramTesting::SettingsFolder() = settingsFolder.path();

  Framework::InitialiseRuntime(argc, argv);
  ProgramTesting::StartupSnapshot& startup = ProgramTesting::Startup();
  {
    GuiTesting::HandlerTrace trace;
    Framework::InstallExceptionHook();
    EarlyStartup();
    Framework::Initialise(&LateStartup);
    startup.handlersRun = trace.names;
  }
  for (QWidget* window : GuiTesting::VisibleWindows()) {
    startup.visibleWindowTitles.push_back(window->windowTitle());
    startup.firstWindow = window;
    startup.firstWindowWasTheMainWindow = dynamic_cast<class winEncryption*>(window) != nullptr;
  }

  const int result = RUN_ALL_TESTS();
  Framework::FinaliseRuntime();
  return result;
}
