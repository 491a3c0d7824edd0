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

// The test run's settings file, where the program looks for it.
QString SettingsFilePath();

// Writes the test run's settings file while it lives.
class SettingsFile {
 public:
  explicit SettingsFile(const std::string& contents);
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

 private:
  QString path_;
};

// Destroys every window, without closing (which would quit), and builds the main
// window anew, as start-up does.
winEncryption* FreshMainWindow();

}  // namespace ProgramTesting
