/*
 * Runs the program's start-up in order. It installs the exception hook and sets the display
 * options, then creates the application object with its icon and menu bar. Once the framework
 * calls back, it opens the main window, and then it runs the event loop. HasGraphicalSession is
 * answered apart from these steps.
 */
#include "app/Startup.h"

#include <QIcon>
#include <cstdlib>

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/framework/Handlers.h"
#include "platform/framework/Lifecycle.h"
#include "windows/winEncryption.h"

void Main() {
  try {
    Framework::InstallExceptionHook();
    EarlyStartup();
    Framework::Initialise(&LateStartup);
    Framework::RunEventLoop();
  } catch (...) {
    Framework::ReportUnhandledError(std::current_exception());
  }
}

void EarlyStartup() {
  Framework::DeclareHiDPISupport(true);
  Framework::EnableDarkModeSupport();
  NewAppInstance();
}

void NewAppInstance() {
  auto* app = new class App;
  app->SetVersionData({
      .majorVersion = 1,
      .minorVersion = 6,
      .bugFixVersion = 0,
      .nonReleaseVersion = 0,
      .stage = Framework::Stage::Final,
      .longVersion = "Zelmora Software",
      .shortVersion = "1.6.0.0",
      .packageInfo = "",
  });
  QIcon icon;
  // Four sizes are added, each from its own resource; for example, size 32 loads
  // ":/icons/zelmora-encryption-32.png" as 32 by 32.
  for (const int size : {16, 32, 48, 256})
    icon.addFile(QString(":/icons/zelmora-encryption-%1.png").arg(size), QSize(size, size));
  app->setWindowIcon(icon);
  app->SetMenuBar(MainMenuBar());
}

void LateStartup() {
  MakeDefaultView();
}

void MakeDefaultView() {
  winEncryption();
}

bool HasGraphicalSession() {
#if defined(_WIN32) || defined(__APPLE__)
  return true;
#else
  // The first of the three variables that is set and not empty decides the answer.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so DISPLAY="" with the other two absent
    // gives false.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
#endif
}
