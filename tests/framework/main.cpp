#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/framework/Application.h"
#include "platform/framework/Handlers.h"
#include "platform/framework/Lifecycle.h"

// One application object for all framework tests, on the offscreen platform unless
// the environment names another.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  Framework::InitialiseRuntime(argc, argv);
  Framework::InstallExceptionHook();
  new Framework::Application;
  const int result = RUN_ALL_TESTS();
  Framework::FinaliseRuntime();
  return result;
}
