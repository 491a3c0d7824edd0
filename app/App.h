#pragma once

#include "platform/framework/Application.h"
#include "platform/framework/InstanceFunction.h"

// The application object. Its version data, executable file, menu bar and quit
// come from the framework's application object; it adds nothing.
class App : public Framework::Application {
 public:
  App() = default;
};

// The running application object; raises NilObjectException before start-up made it.
FRAMEWORK_INSTANCE_FUNCTION(App);
