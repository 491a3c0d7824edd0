/*
 * Runs each handler the framework calls inside a catch-all and decides where an escaped error
 * goes. With the hook flag off, the error is rethrown to the caller. With the flag on,
 * DescribeError turns it into a kind, a message and a number, and passes that to the replaceable
 * report, or shows it when no report is set. The hook flag, report and observer are file-scope
 * globals shared by every handler run. InstallExceptionHook must come before handlers run for
 * their errors to be held back.
 */
#include "platform/framework/Handlers.h"

#include <QApplication>
#include <iostream>
#include <utility>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Services.h"

namespace Framework {
namespace {

// Off until InstallExceptionHook; nothing here turns it back off.
bool gHookInstalled = false;
UnhandledErrorReport gReport;
HandlerObserver gObserver;

void ShowReport(const UnhandledError& error) {
  // An error with an empty message shows its kind instead, so an empty RuntimeException shows the
  // text "RuntimeException".
  const std::string text = error.message.empty() ? error.kind : error.message;
  // Without a QApplication (no instance, or a core-only one) no message box can be shown, so the
  // text goes to the standard error.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::cerr << text << '\n';
    return;
  }
  ShowMessageBox(text, MessageIcon::Error);
}

// What an escaped error does: the report when the hook is installed, out of the
// framework otherwise.
void HandleEscapedError(std::exception_ptr error) {
  // Rethrown from inside RunHandler's catch clause, so the error leaves RunHandler and
  // RunAnsweringHandler as if they had not caught it.
  if (!gHookInstalled) std::rethrow_exception(error);
  ReportUnhandledError(error);
}

// The first matching clause wins, so a more specific type must stay above any type it derives
// from; std::exception gives number 0, and a thrown value of any other type gets fixed text.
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

void InstallExceptionHook() {
  gHookInstalled = true;
}

UnhandledErrorReport SetUnhandledErrorReport(UnhandledErrorReport report) {
  return std::exchange(gReport, std::move(report));
}

void ReportUnhandledError(std::exception_ptr error) {
  const UnhandledError described = DescribeError(error);
  // An empty report falls back to ShowReport; setting an empty function again restores that.
  if (gReport) {
    gReport(described);
  } else {
    ShowReport(described);
  }
}

void RunHandler(std::string_view handlerName, const std::function<void()>& handler) {
  // The observer hears the name before the handler runs, so a handler that throws is still
  // recorded.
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
