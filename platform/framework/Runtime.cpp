/*
 * Holds the framework's process-wide state in file-scope globals: the arguments, the hook flag,
 * the loop depth, a pending-quit flag, the exit value, the report and the observer. The expected
 * order is InitialiseRuntime, then the two settings that precede the application object, then
 * Initialise, RunEventLoop and finally FinaliseRuntime. Quit may come at any point. It either ends
 * the running loop or leaves a pending flag that the next RunEventLoop consumes. Handlers run
 * through RunHandler, which catches everything and then rethrows or reports, as the hook flag
 * decides.
 */
#include "platform/framework/Runtime.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Services.h"

namespace Framework {
namespace {

int* gArgc = nullptr;
char** gArgv = nullptr;
bool gHookInstalled = false;
int gLoopDepth = 0;
bool gQuitPending = false;
// Stays at failure until a loop ends or Quit runs, which is how a failed start-up returns 1.
int gExitValue = EXIT_FAILURE;
UnhandledErrorReport gReport;
HandlerObserver gObserver;

void ShowReport(const UnhandledError& error) {
  // An empty message shows the kind instead; without a QApplication the text goes to the standard
  // error.
  const std::string text = error.message.empty() ? error.kind : error.message;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::cerr << text << '\n';
    return;
  }
  ShowMessageBox(text, MessageIcon::Error);
}

// What an escaped error does: the report when the hook is installed, out of the
// framework otherwise.
void HandleEscapedError(std::exception_ptr error) {
  if (!gHookInstalled) std::rethrow_exception(error);
  ReportUnhandledError(error);
}

// The first matching clause wins, so a more specific type must stay above any type it derives
// from.
UnhandledError DescribeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const InvalidArgumentException& e) {
    return {"InvalidArgumentException", e.Message(), e.ErrorNumber()};
  } catch (const NilObjectException& e) {
    return {"NilObjectException", e.Message(), e.ErrorNumber()};
  } catch (const FunctionNotFoundException& e) {
    return {"FunctionNotFoundException", e.Message(), e.ErrorNumber()};
  } catch (const RuntimeException& e) {
    return {"RuntimeException", e.Message(), e.ErrorNumber()};
  } catch (const std::exception& e) {
    return {"std::exception", e.what(), 0};
  } catch (...) {
    return {"unknown error", "An unknown error occurred.", 0};
  }
}

}  // namespace

void InitialiseRuntime(int& argc, char** argv) {
  gArgc = &argc;
  gArgv = argv;
}

int& ArgumentCount() {
  // Before InitialiseRuntime callers still get a valid reference to a zero; Arguments likewise
  // gives a one-element array holding only nullptr.
  static int none = 0;
  return gArgc != nullptr ? *gArgc : none;
}

char** Arguments() {
  static char* none[] = {nullptr};
  return gArgv != nullptr ? gArgv : none;
}

void InstallExceptionHook() {
  gHookInstalled = true;
}

void DeclareHiDPISupport(bool supported) {
  if (supported) {
    // Fractional scale factors as they are, so every monitor gets its own scale.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  } else {
    // The environment variable must be set before the application object is made, which is when
    // the toolkit reads it.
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
  // A Quit before the loop is consumed once: Quit(3) during start-up makes this return 3 without
  // entering exec, and a later call runs the loop normally.
  if (gQuitPending) {
    gQuitPending = false;
    return gExitValue;
  }
  // The depth tells Quit whether a loop is running; the code exec returns overwrites the exit
  // value, so an exit asked for outside Quit also counts.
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
    // With no loop running there is nothing for exit to end, so the quit is kept for RunEventLoop.
    gQuitPending = true;
  }
}

int FinaliseRuntime() {
  // Windows first, so that none outlives the application object it draws with.
  std::vector<QPointer<QWidget>> windows;
  // Guarded pointers are collected first because deleting one window may delete others in the
  // list; those become null instead of dangling, and parented ones are left to their parent.
  for (QWidget* widget : QApplication::topLevelWidgets()) windows.emplace_back(widget);
  for (const QPointer<QWidget>& window : windows) {
    if (window && window->parentWidget() == nullptr) delete window.data();
  }
  // Deleted only after the windows, which draw with it.
  delete Application::Instance();
  return gExitValue;
}

UnhandledErrorReport SetUnhandledErrorReport(UnhandledErrorReport report) {
  return std::exchange(gReport, std::move(report));
}

void ReportUnhandledError(std::exception_ptr error) {
  const UnhandledError described = DescribeError(error);
  if (gReport) {
    gReport(described);
  } else {
    ShowReport(described);
  }
}

void RunHandler(std::string_view handlerName, const std::function<void()>& handler) {
  // The observer hears the name before the handler runs, so a throwing handler is still recorded.
  if (gObserver) gObserver(handlerName);
  try {
    handler();
  } catch (...) {
    HandleEscapedError(std::current_exception());
  }
}

bool RunAnsweringHandler(std::string_view handlerName, const std::function<bool()>& handler) {
  if (gObserver) gObserver(handlerName);
  try {
    return handler();
  } catch (...) {
    HandleEscapedError(std::current_exception());
    // Reached only with the hook installed; otherwise the rethrow has already left.
    return false;
  }
}

HandlerObserver SetHandlerObserver(HandlerObserver observer) {
  return std::exchange(gObserver, std::move(observer));
}

}  // namespace Framework
