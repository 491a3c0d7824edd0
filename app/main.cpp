#include <cstdio>

#include "app/Startup.h"
#include "platform/framework/Lifecycle.h"

int main(int argc, char** argv) {
  if (!HasGraphicalSession()) {
    std::fputs(
        "Zelmora Encryption needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY "
        "is set.\n",
        stderr);
    return 1;
  }
  Framework::InitialiseRuntime(argc, argv);
  Main();
  return Framework::FinaliseRuntime();
}
