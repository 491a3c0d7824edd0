#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the tests of the program's windows.
namespace WindowTesting {

// How often the handler of that name ran.
inline long TimesRun(const std::vector<std::string>& handlersRun, std::string_view name) {
  return std::count(handlersRun.begin(), handlersRun.end(), name);
}

// Whether the shown window's centre is that of the main screen's free area. The
// window is placed before it has a frame, so the frame's thickness may shift it.
inline bool IsCentredOnTheMainScreen(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect inside = window->geometry();
  const int slack =
      std::max(frame.width() - inside.width(), frame.height() - inside.height()) / 2 + 1;
  const QPoint offset =
      frame.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
  return std::abs(offset.x()) <= slack && std::abs(offset.y()) <= slack;
}

// A window without a close, a minimise or a maximise box.
inline void ExpectNoBoxes(const QWidget* window) {
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The top-level widgets of class W, shown or hidden.
template <class W>
int CountOf() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<W*>(widget) != nullptr) ++count;
  }
  return count;
}

}  // namespace WindowTesting
