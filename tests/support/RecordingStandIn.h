#pragma once

#include <dlfcn.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cng/Cng.h"
#include "platform/cng/Library.h"

// Folders of the test builds of the CNG stand-in (set by tests/CMakeLists.txt):
// one that logs its calls and fails those it is told to, and the same without
// BCryptHashData.
inline const std::string kRecordingStandInDir = ZELMORA_CNG_RECORDING_DIR;
inline const std::string kStandInWithoutHashDataDir = ZELMORA_CNG_WITHOUT_HASH_DATA_DIR;

// A test build of the stand-in, reached through its test hooks. While an
// instance lives the loader takes bcrypt.dll from the build's folder, and the
// build stays loaded, so its log and handle counts cover several runs.
class RecordingStandIn {
 public:
  explicit RecordingStandIn(const std::string& directory = kRecordingStandInDir)
      : module_(Open(directory)), seam_(directory) {
    Reset();
  }
  ~RecordingStandIn() {
    Reset();
    dlclose(module_);
  }
  RecordingStandIn(const RecordingStandIn&) = delete;
  RecordingStandIn& operator=(const RecordingStandIn&) = delete;

  // Every later call whose log line is `call`, or starts with `call` and a
  // space, returns `status`.
  void Fail(const std::string& call, Cng::NTSTATUS status) {
    Hook<void (*)(const char*, Cng::NTSTATUS)>("ZelmoraCngTestFail")(call.c_str(), status);
  }

  // BCryptGetProperty reports `value` for `property` ("ObjectLength", ...).
  void Report(const std::string& property, Cng::ULONG value) {
    Hook<void (*)(const char*, Cng::ULONG)>("ZelmoraCngTestReport")(property.c_str(), value);
  }

  // The calls so far, e.g. "BCryptGetProperty ObjectLength", "BCryptHashData 3".
  std::vector<std::string> Log() const {
    std::istringstream in(Hook<const char* (*)()>("ZelmoraCngTestLog")());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  int OpenProviders() const { return Hook<int (*)()>("ZelmoraCngTestOpenProviders")(); }
  int LiveHashes() const { return Hook<int (*)()>("ZelmoraCngTestLiveHashes")(); }

  // Forgets log, failures and reported values and releases whatever a caller left open.
  void Reset() { Hook<void (*)()>("ZelmoraCngTestReset")(); }

 private:
  static void* Open(const std::string& directory) {
    std::string path = directory + "/" + Cng::StandInFileName("bcrypt.dll");
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    return module;
  }

  template <typename Function>
  Function Hook(const char* name) const {
    void* address = dlsym(module_, name);
    if (address == nullptr) throw std::runtime_error(std::string("no test hook ") + name);
    return reinterpret_cast<Function>(address);
  }

  void* module_;
  Cng::ScopedLibraryDirectory seam_;
};
