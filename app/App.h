#pragma once

#include "platform/framework/Application.h"

// The application object. Its version data, executable file, menu bar and quit
// come from the framework's application object; it adds nothing.
class App : public Framework::Application {
 public:
  App() = default;
};

// The running application object; raises NilObjectException before start-up made it. The
// function and class share the name, which -Wshadow would flag.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#endif
class App* App();
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
