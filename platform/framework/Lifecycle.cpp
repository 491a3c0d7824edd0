#include "platform/framework/Lifecycle.h"

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/framework/Application.h"

namespace Framework {
namespace {

int* gArgc = nullptr;
char** gArgv = nullptr;
int gLoopDepth = 0;
bool gQuitPending = false;
int gExitValue = EXIT_FAILURE;

std::string gNoSessionMessage;

// What the toolkit said while the session watch held its messages back.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::mutex gHeldMutex;
std::vector<HeldMessage> gHeld;
QtMessageHandler gHandlerBefore = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // The toolkit aborts once this returns; nothing of the program is lost here, as no
    // window exists yet.
    std::fputs((gNoSessionMessage + "\n").c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  const std::lock_guard lock(gHeldMutex);
  gHeld.push_back({type, QByteArray(context.category), text});
}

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

void SetNoSessionMessage(std::string line) {
  gNoSessionMessage = std::move(line);
}

void BeginSessionWatch() {
  if (gNoSessionMessage.empty()) return;
  gHandlerBefore = qInstallMessageHandler(HoldMessage);
}

void EndSessionWatch() {
  if (gNoSessionMessage.empty()) return;
  qInstallMessageHandler(gHandlerBefore);
  std::vector<HeldMessage> held;
  {
    const std::lock_guard lock(gHeldMutex);
    held.swap(gHeld);
  }
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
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
