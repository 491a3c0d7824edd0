#pragma once

// Declares `Class* Class()`, the function that reaches the one instance of a class
// under the class's own name. GCC's -Wshadow takes it for a function that hides the
// constructor; here that is the intent, so the warning is off for this one
// declaration.
// clang-format off
#if defined(__GNUC__)
#define FRAMEWORK_INSTANCE_FUNCTION(Class)                \
  _Pragma("GCC diagnostic push")                          \
  _Pragma("GCC diagnostic ignored \"-Wshadow\"")          \
  class Class* Class();                                   \
  _Pragma("GCC diagnostic pop")                           \
  static_assert(true)
#else
#define FRAMEWORK_INSTANCE_FUNCTION(Class)                \
  class Class* Class();                                   \
  static_assert(true)
#endif
// clang-format on
