/*
 * Opens a platform library by its Windows name on its first lookup and finds each function by
 * name, raising FunctionNotFoundException when either the library or the function is missing. On
 * Windows the library comes from the system folder; elsewhere it is the "lib<name>.so" file beside
 * the running executable. A process-wide override folder, kept under a mutex, replaces that place
 * while a ScopedLibraryDirectory lives, and Load reads a copy of it once for each load.
 */
#include "platform/cng/Library.h"

#include <mutex>

#include "platform/framework/Exceptions.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <vector>
#endif

namespace Cng {
namespace {

// Function-local statics, so both exist from their first use on.
std::mutex& DirectoryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& DirectoryOverride() {
  static std::string directory;
  return directory;
}

// Returns a copy taken under the lock, so a scope ending on another thread cannot change the text
// while Load uses it.
std::string OverriddenDirectory() {
  std::lock_guard lock(DirectoryMutex());
  return DirectoryOverride();
}

[[noreturn]] void LibraryNotLoaded(const std::string& library, const char* function,
                                   const std::string& reason) {
  throw FunctionNotFoundException("The function " + std::string(function) +
                                  " could not be found: " + library + " could not be loaded (" +
                                  reason + ").");
}

#ifdef _WIN32

// Two passes: the first call returns the needed length only, the second fills the string.
std::wstring Widen(const std::string& utf8) {
  int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

void* Load(const std::string& name, const char* function) {
  std::string directory = OverriddenDirectory();
  // Only the system folder is searched, so that no file planted beside the
  // program or in the working folder can pose as the system library.
  HMODULE module = directory.empty()
                       ? LoadLibraryExW(Widen(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)
                       : LoadLibraryExW(Widen(directory + "\\" + name).c_str(), nullptr,
                                        LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    LibraryNotLoaded(name, function, "system error " + std::to_string(GetLastError()));
  }
  return module;
}

#else

// The folder of the running executable, read from /proc so that neither the
// working folder nor the way the program was started changes it.
std::string ExecutableDirectory(std::string& reason) {
  std::vector<char> path(256);
  for (;;) {
    // readlink writes no terminating NUL and cuts the name to fit the buffer, so a length equal to
    // the buffer's size may be cut; the buffer then doubles (256, 512, ...) and the read is tried
    // again.
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      reason = "the program's own location is unknown";
      return {};
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      std::string executable(path.data(), static_cast<std::size_t>(length));
      // Everything before the last '/', i.e. the executable's folder.
      return executable.substr(0, executable.rfind('/'));
    }
    path.resize(path.size() * 2);
  }
}

void* Load(const std::string& name, const char* function) {
  std::string reason;
  std::string directory = OverriddenDirectory();
  if (directory.empty()) directory = ExecutableDirectory(reason);
  if (directory.empty() && !reason.empty()) LibraryNotLoaded(name, function, reason);
  // E.g. "bcrypt.dll" in folder /opt/app gives /opt/app/libbcrypt.so.
  std::string path = directory + "/" + StandInFileName(name);
  // RTLD_NOW binds every symbol at once, so a library with unresolvable references fails here
  // rather than on a later call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    // dlerror may return null; the path then stands as the reason.
    LibraryNotLoaded(name, function, error != nullptr ? error : path);
  }
  return module;
}

#endif

}  // namespace

Library::Library(std::string name) : name_(std::move(name)) {}

Library::~Library() {
  // A Library whose Find was never called loaded nothing and has nothing to free.
  if (module_ == nullptr) return;
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(module_));
#else
  dlclose(module_);
#endif
}

Library::AnyFunction Library::Find(const char* functionName) {
  // The first lookup loads the library; the function's name goes to Load only for its error
  // message.
  if (module_ == nullptr) module_ = Load(name_, functionName);
#ifdef _WIN32
  auto function =
      reinterpret_cast<AnyFunction>(GetProcAddress(static_cast<HMODULE>(module_), functionName));
#else
  auto function = reinterpret_cast<AnyFunction>(dlsym(module_, functionName));
#endif
  if (function == nullptr) {
    throw FunctionNotFoundException("The function " + std::string(functionName) +
                                    " could not be found in " + name_ + ".");
  }
  return function;
}

std::string StandInFileName(std::string_view libraryName) {
#ifdef _WIN32
  return std::string(libraryName);
#else
  constexpr std::string_view kWindowsSuffix = ".dll";
  // "bcrypt.dll" loses ".dll" and becomes "libbcrypt.so".
  if (libraryName.ends_with(kWindowsSuffix)) libraryName.remove_suffix(kWindowsSuffix.size());
  return "lib" + std::string(libraryName) + ".so";
#endif
}

ScopedLibraryDirectory::ScopedLibraryDirectory(std::string directory) {
  std::lock_guard lock(DirectoryMutex());
  // Keeps the folder it replaced, so nested scopes restore each earlier folder in reverse order.
  previous_ = std::exchange(DirectoryOverride(), std::move(directory));
}

ScopedLibraryDirectory::~ScopedLibraryDirectory() {
  std::lock_guard lock(DirectoryMutex());
  DirectoryOverride() = std::move(previous_);
}

}  // namespace Cng
