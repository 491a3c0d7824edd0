#pragma once

#include "platform/framework/InstanceFunction.h"
#include "platform/framework/Menus.h"

// The program's one menu bar, shared by the application and the main window:
// "&File", "&Edit", "Show Keys", "Passwords" and "&Help".
class MainMenuBar : public Framework::MenuBar {
 public:
  MainMenuBar();

  // One builder for each menu, in menu order.
  void Untitled0();
  void Untitled1();
  void Untitled2();
  void Untitled3();
  void Untitled4();
};

// The shared menu bar, made on the first call and kept until the process ends.
FRAMEWORK_INSTANCE_FUNCTION(MainMenuBar);
