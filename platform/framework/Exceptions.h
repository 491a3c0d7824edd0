#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The framework's error kinds. RuntimeException is the base of every error the
// program raises, so catching it catches them all.
class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const std::string& message, std::int64_t errorNumber = 0)
      : std::runtime_error(message), errorNumber_(errorNumber) {}

  std::string Message() const { return what(); }
  std::int64_t ErrorNumber() const { return errorNumber_; }

 private:
  std::int64_t errorNumber_;
};

class InvalidArgumentException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

// Raised when a result that the caller goes on to use is missing.
class NilObjectException : public RuntimeException {
 public:
  explicit NilObjectException(const std::string& message = "An object that was needed is missing.",
                              std::int64_t errorNumber = 0)
      : RuntimeException(message, errorNumber) {}
};

// Raised when a function cannot be found in a library that is loaded by name.
class FunctionNotFoundException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};
