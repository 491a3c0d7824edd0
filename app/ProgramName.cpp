/*
 * Strips a four-character extension from the executable's display name, stepping back by UTF-8
 * characters rather than by bytes.
 */
#include "app/ProgramName.h"

#include "app/App.h"

namespace {

constexpr int kExtensionLength = 4;

bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string ProgramName() {
  return ProgramNameOf(App()->ExecutableDisplayName());
}

std::string ProgramNameOf(std::string_view executableDisplayName) {
  // Step back over the last four characters to where the extension would start.
  std::size_t start = executableDisplayName.size();
  for (int i = 0; i < kExtensionLength; ++i) {
    // A name of fewer than four characters, such as "exe", is kept whole.
    if (start == 0) return std::string(executableDisplayName);
    // Skipping continuation bytes makes each step land on a character's first byte: "Name.exe"
    // ends at start 4, a '.', which gives "Name".
    do {
      --start;
    } while (start > 0 && IsUtf8Continuation(executableDisplayName[start]));
  }
  if (executableDisplayName[start] != '.') return std::string(executableDisplayName);
  return std::string(executableDisplayName.substr(0, start));
}
