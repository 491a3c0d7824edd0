#include "platform/framework/Lifecycle.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "platform/framework/Application.h"

namespace Framework {
namespace {

int* gArgc = nullptr;
char** gArgv = nullptr;
int gLoopDepth = 0;
bool gQuitPending = false;
int gExitValue = EXIT_FAILURE;

}  // namespace

void InitialiseRuntime(int& argc, char** argv) {
  gArgc = &argc;
  gArgv = argv;
}

int& ArgumentCount() {
  static int none = 0;
  return gArgc != nullptr ? *gArgc : none;
}

char** Arguments() {
  static char* none[] = {nullptr};
  return gArgv != nullptr ? gArgv : none;
}

void DeclareHiDPISupport(bool supported) {
  if (supported) {
    // Fractional scale factors as they are, so every monitor gets its own scale.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  } else {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
}

void EnableDarkModeSupport() {
#ifdef Q_OS_WIN
  // Windows gives Qt 6.4 a dark palette only when the platform is asked for one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
#endif
}

void Initialise(void (*lateStartup)()) {
  if (lateStartup != nullptr) lateStartup();
}

int RunEventLoop() {
  if (gQuitPending) {
    gQuitPending = false;
    return gExitValue;
  }
  ++gLoopDepth;
  const int code = QApplication::exec();
  --gLoopDepth;
  gExitValue = code;
  return code;
}

void Quit(int exitCode) {
  gExitValue = exitCode;
  if (gLoopDepth > 0) {
    QCoreApplication::exit(exitCode);
  } else {
    gQuitPending = true;
  }
}

int FinaliseRuntime() {
  // Windows first, so that none outlives the application object it draws with.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) windows.emplace_back(widget);
  for (const QPointer<QWidget>& window : windows) {
    if (window && window->parentWidget() == nullptr) delete window.data();
  }
  delete Application::Instance();
  return gExitValue;
}

}  // namespace Framework
