/*
 * Tests RunHandler and RunAnsweringHandler, the wrappers that call handlers: each records the
 * handler's name for HandlerTrace and turns an exception into one error for ErrorRecorder.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Handlers.h"
#include "support/GuiTesting.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::HandlerTrace;

TEST(Handlers, ErrorsAreDescribedByKindMessageAndNumber) {
  struct Case {
    std::function<void()> raise;
    std::string kind;
    std::string message;
    std::int64_t number;
  };
  // Framework exceptions keep their class name as the kind; a standard exception gets the kind
  // std::exception and its what() text; anything else thrown, such as an int, gets a fixed
  // unknown-error text.
  const Case cases[] = {
      {[] { throw InvalidArgumentException("key must be 32 bytes (256-bit)."); },
       "InvalidArgumentException", "key must be 32 bytes (256-bit).", 0},
      {[] { throw NilObjectException("missing"); }, "NilObjectException", "missing", 0},
      {[] { throw FunctionNotFoundException("BCryptOpenAlgorithmProvider", 127); },
       "FunctionNotFoundException", "BCryptOpenAlgorithmProvider", 127},
      {[] { throw RuntimeException("RSA key-pair generation failed."); }, "RuntimeException",
       "RSA key-pair generation failed.", 0},
      {[] { throw std::runtime_error("plain"); }, "std::exception", "plain", 0},
      {[] { throw 7; }, "unknown error", "An unknown error occurred.", 0},
  };
  for (const Case& c : cases) {
    // A fresh recorder each round, so each case has to report exactly one error.
    ErrorRecorder recorder;
    Framework::RunHandler("raising", c.raise);
    ASSERT_EQ(recorder.errors.size(), 1u) << c.kind;
    EXPECT_EQ(recorder.errors[0].kind, c.kind);
    EXPECT_EQ(recorder.errors[0].message, c.message);
    EXPECT_EQ(recorder.errors[0].errorNumber, c.number);
  }
}

TEST(Handlers, HandlersAreObservedByNameAndAnErrorAnswersFalse) {
  ErrorRecorder recorder;
  HandlerTrace trace;
  bool ran = false;
  Framework::RunHandler("first_Pressed", [&] { ran = true; });
  EXPECT_TRUE(Framework::RunAnsweringHandler("second_MouseDown", [] { return true; }));
  // An answering handler that throws yields false and still reports its error.
  EXPECT_FALSE(Framework::RunAnsweringHandler("third_MouseDown",
                                              []() -> bool { throw RuntimeException("no"); }));
  EXPECT_TRUE(ran);
  // All three names are traced in call order, including the handler that threw.
  EXPECT_EQ(trace.names,
            (std::vector<std::string>{"first_Pressed", "second_MouseDown", "third_MouseDown"}));
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recorder.errors[0].message, "no");
}

}  // namespace
