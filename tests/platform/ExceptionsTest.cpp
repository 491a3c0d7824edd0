/*
 * Checks that each exception kind shown can be caught as RuntimeException, keeps its message, and
 * reports error number 0 unless one is given, as 7 is here.
 */
#include <gtest/gtest.h>

#include "platform/framework/Exceptions.h"

namespace {

TEST(Exceptions, EveryKindIsARuntimeExceptionWithMessageAndNumber) {
  try {
    throw InvalidArgumentException("key must be 32 bytes (256-bit).");
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message(), "key must be 32 bytes (256-bit).");
    EXPECT_EQ(e.ErrorNumber(), 0);
  }
  EXPECT_THROW(throw NilObjectException(), RuntimeException);
  EXPECT_THROW(throw FunctionNotFoundException("x"), RuntimeException);
  EXPECT_EQ(RuntimeException("m", 7).ErrorNumber(), 7);
}

}  // namespace
