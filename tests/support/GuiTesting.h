#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/Handlers.h"
#include "platform/framework/Lifecycle.h"
#include "platform/framework/Services.h"

// Helpers for tests of windows on the offscreen platform.
namespace GuiTesting {

// Records unhandled errors instead of showing them, while it lives.
class ErrorRecorder {
 public:
  ErrorRecorder() {
    previous_ = Framework::SetUnhandledErrorReport(
        [this](const Framework::UnhandledError& e) { errors.push_back(e); });
  }
  ~ErrorRecorder() { Framework::SetUnhandledErrorReport(previous_); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  std::vector<Framework::UnhandledError> errors;

 private:
  Framework::UnhandledErrorReport previous_;
};

// Records the name of every handler the framework runs, while it lives.
class HandlerTrace {
 public:
  HandlerTrace() {
    previous_ =
        Framework::SetHandlerObserver([this](std::string_view name) { names.emplace_back(name); });
  }
  ~HandlerTrace() { Framework::SetHandlerObserver(previous_); }
  HandlerTrace(const HandlerTrace&) = delete;
  HandlerTrace& operator=(const HandlerTrace&) = delete;

  std::vector<std::string> names;

 private:
  Framework::HandlerObserver previous_;
};

// Records message boxes instead of showing them, while it lives.
class MessageBoxRecorder {
 public:
  struct Shown {
    std::string text;
    Framework::MessageIcon icon;
  };
  MessageBoxRecorder() {
    previous_ = Framework::SetMessageBoxPresenter(
        [this](const std::string& text, Framework::MessageIcon icon) {
          shown.push_back({text, icon});
        });
  }
  ~MessageBoxRecorder() { Framework::SetMessageBoxPresenter(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<Shown> shown;

 private:
  Framework::MessageBoxPresenter previous_;
};

// The exit code a test gets when nothing quit the event loop in time.
inline constexpr int kLoopNeverQuit = 99;

// Runs the event loop with the steps queued as its first events, in order, and
// returns its exit code; kLoopNeverQuit if nothing quit it within 30 seconds.
inline int RunEventLoopWith(std::vector<std::function<void()>> steps) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { Framework::Quit(kLoopNeverQuit); });
  guard.start(30'000);
  for (auto& step : steps) QTimer::singleShot(0, qApp, std::move(step));
  return Framework::RunEventLoop();
}

// Lets deferred deletions (of closed windows) happen.
inline void ProcessDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The top-level windows that are shown.
inline std::vector<QWidget*> VisibleWindows() {
  std::vector<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowType() != Qt::Popup &&
        widget->windowType() != Qt::ToolTip) {
      shown.push_back(widget);
    }
  }
  return shown;
}

}  // namespace GuiTesting
