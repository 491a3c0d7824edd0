#pragma once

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

// The shared menu bar, made on the first call and kept until the process ends. The
// function and class share the name, which -Wshadow would flag.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#endif
class MainMenuBar* MainMenuBar();
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
