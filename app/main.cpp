#include <cstdio>

#include "app/Startup.h"
#include "platform/framework/Lifecycle.h"

// Without a graphical session the program says so in one line and ends with exit
// code 1, whether none is named or the one named does not answer.
int main(int argc, char** argv) {
  if (!HasGraphicalSession()) {
    std::fputs(
        "Zelmora Encryption needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY "
        "is set.\n",
        stderr);
    return 1;
  }
  Framework::SetNoSessionMessage(
      "Zelmora Encryption needs a graphical session: the one that DISPLAY, WAYLAND_DISPLAY or "
      "QT_QPA_PLATFORM names cannot be opened.");
  Framework::InitialiseRuntime(argc, argv);
  Main();
  return Framework::FinaliseRuntime();
}
