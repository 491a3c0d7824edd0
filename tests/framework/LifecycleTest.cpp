/*
 * Tests Framework::Quit and RunEventLoop: a quit code set during or before a loop becomes that
 * loop's return value.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/framework/Lifecycle.h"
#include "support/GuiTesting.h"

namespace {

using GuiTesting::RunEventLoopWith;

TEST(Lifecycle, TheQuitCodeIsWhatTheEventLoopReturns) {
  for (int code : {0, 3, 255}) {
    EXPECT_EQ(RunEventLoopWith({[code] { Framework::Quit(code); }}), code);
  }
}

TEST(Lifecycle, AQuitBeforeTheLoopEndsItAtOnce) {
  Framework::Quit(4);
  bool ranEvent = false;
  QTimer::singleShot(0, [&] { ranEvent = true; });
  // A quit requested before the loop starts ends it before the queued zero-delay timer can fire.
  EXPECT_EQ(Framework::RunEventLoop(), 4);
  EXPECT_FALSE(ranEvent);
  // The next loop runs normally again.
  EXPECT_EQ(RunEventLoopWith({[] { Framework::Quit(0); }}), 0);
}

}  // namespace
