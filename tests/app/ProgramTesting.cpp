/*
 * Keeps the run's start-up snapshot and settings folder as statics made on first use, and rebuilds
 * the main window after deleting every framework window.
 */
#include "app/ProgramTesting.h"

#include <QApplication>

#include "platform/framework/Window.h"
#include "support/GuiTesting.h"
#include "windows/winEncryption.h"

namespace ProgramTesting {

StartupSnapshot& Startup() {
  static StartupSnapshot snapshot;
  return snapshot;
}

QString& SettingsFolder() {
  static QString folder;
  return folder;
}

class winEncryption* FreshMainWindow() {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<Framework::Window*>(widget) != nullptr) windows.emplace_back(widget);
  }
  // QPointer turns null if an earlier deletion already destroyed this window.
  for (const QPointer<QWidget>& window : windows) delete window.data();
  GuiTesting::ProcessDeferredDeletes();
  return winEncryption();
}

}  // namespace ProgramTesting
