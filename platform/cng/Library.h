#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/cng/Cng.h"

namespace Cng {

// A platform library opened by its Windows name ("bcrypt.dll") for the span of
// one routine run. Nothing is loaded before the first call; every call looks its
// function up by name immediately before making it, and the library is let go
// when the object goes, so no function address outlives the run.
//
// On Windows this is the system library. Elsewhere it is our stand-in, a shared
// library beside the running executable named after the Windows one
// ("bcrypt.dll" is libbcrypt.so).
//
// A library or function that cannot be found raises FunctionNotFoundException
// naming both.
class Library {
 public:
  explicit Library(std::string name);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Calls the function of an entry of Cng.h, e.g. Call<HashData>(hash, data, size, 0).
  template <typename Entry, typename... Args>
  NTSTATUS Call(Args&&... args) {
    auto function = reinterpret_cast<typename Entry::Function>(Find(Entry::kName));
    return function(std::forward<Args>(args)...);
  }

 private:
  using AnyFunction = void (*)();
  AnyFunction Find(const char* functionName);

  std::string name_;
  void* module_ = nullptr;
};

// The file that stands in for a Windows library on this system.
std::string StandInFileName(std::string_view libraryName);

// Test seam: while an instance lives, libraries are loaded from this folder
// instead of their usual place.
class ScopedLibraryDirectory {
 public:
  explicit ScopedLibraryDirectory(std::string directory);
  ~ScopedLibraryDirectory();
  ScopedLibraryDirectory(const ScopedLibraryDirectory&) = delete;
  ScopedLibraryDirectory& operator=(const ScopedLibraryDirectory&) = delete;

 private:
  std::string previous_;
};

}  // namespace Cng
