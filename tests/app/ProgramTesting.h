#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class winEncryption;

// The program as the tests' main started it.
namespace ProgramTesting {

// What start-up left behind, taken right after it.
struct StartupSnapshot {
  std::vector<std::string> handlersRun;
  std::vector<QString> visibleWindowTitles;
  QPointer<QWidget> firstWindow;
  bool firstWindowWasTheMainWindow = false;
};
StartupSnapshot& Startup();

// Where the settings file of the test run lies (never the user's own).
QString& SettingsFolder();

// Destroys every window, without closing (which would quit), and builds the main
// window anew, as start-up does.
winEncryption* FreshMainWindow();

}  // namespace ProgramTesting
