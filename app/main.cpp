#include "app/Startup.h"
#include "platform/framework/Runtime.h"

int main(int argc, char** argv) {
  Framework::InitialiseRuntime(argc, argv);
  Main();
  return Framework::FinaliseRuntime();
}
