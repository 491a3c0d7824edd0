#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// How the framework runs the program's handlers: under the exception hook, so that
// an error which escapes one reaches the unhandled-error report and the run goes on.
// Every control and window raises its events through here; it needs nothing of the
// application's life cycle.
namespace Framework {

// From here on an error that escapes a handler goes to the unhandled-error report
// instead of out of the event loop.
void InstallExceptionHook();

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
