#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// The process side of the framework: runtime start and end, the event loop, quit,
// and the exception hook under which every handler runs.
namespace Framework {

// Keeps the process arguments for the application object; argc must outlive it.
void InitialiseRuntime(int& argc, char** argv);
int& ArgumentCount();
char** Arguments();

// From here on an error that escapes a handler goes to the unhandled-error report
// instead of out of the event loop.
void InstallExceptionHook();

// Both must come before the application object is created.
void DeclareHiDPISupport(bool supported);
void EnableDarkModeSupport();

// Calls the late start-up once; an error in it goes to the caller.
void Initialise(void (*lateStartup)());

// Runs the event loop until Quit and returns the quit code. A Quit that came before
// the loop started ends it at once.
int RunEventLoop();
void Quit(int exitCode);

// Destroys the windows and the application object; returns the exit value: the code
// of the last quit, or 1 when the event loop never ran (a failed start-up).
int FinaliseRuntime();

// An error that no handler caught, as the report receives it.
struct UnhandledError {
  std::string kind;     // "RuntimeException", "InvalidArgumentException", ...
  std::string message;  // the error's own message text
  std::int64_t errorNumber = 0;
};
using UnhandledErrorReport = std::function<void(const UnhandledError&)>;

// Replaces the report (tests record instead of showing); returns the one before.
UnhandledErrorReport SetUnhandledErrorReport(UnhandledErrorReport report);
void ReportUnhandledError(std::exception_ptr error);

// Runs a handler the framework calls (a button press, a selection change, a menu
// action, Opening, Closing ...) under the exception hook. handlerName is what the
// handler observer sees, such as "btnOK_Pressed".
void RunHandler(std::string_view handlerName, const std::function<void()>& handler);
// The same for handlers that answer whether they handled the event; an error answers
// false.
bool RunAnsweringHandler(std::string_view handlerName, const std::function<bool()>& handler);

// Tells an observer the name of every handler that runs (tests check which did).
using HandlerObserver = std::function<void(std::string_view handlerName)>;
HandlerObserver SetHandlerObserver(HandlerObserver observer);

}  // namespace Framework
