/*
 * Keeps the start-up snapshot and the settings folder as function-local statics that every test
 * shares. It finds the settings file where QSettings would put it for the program's organisation
 * and application names, and checks that the program looks in the same place. SettingsFile writes
 * that file for as long as it lives. FreshMainWindow deletes every framework window before
 * building the main window again.
 */
#include "support/ProgramTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/Settings.h"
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

QString SettingsFilePath() {
  // Only asks QSettings for the path of an INI file in user scope; nothing is read or written
  // here.
  const QString path = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                 Settings::kOrganisation, Settings::kApplication)
                           .fileName();
  EXPECT_TRUE(path.startsWith(SettingsFolder())) << path.toStdString();
  // The program finds the file where the toolkit's own settings would look.
  EXPECT_EQ(path.toStdString(), Settings::FilePath());
  return path;
}

SettingsFile::SettingsFile(const std::string& contents) : path_(SettingsFilePath()) {
  // Creates the parent folders first, since opening the file fails when its folder does not exist
  // yet.
  QDir().mkpath(QFileInfo(path_).path());
  QFile file(path_);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents.data(), static_cast<qint64>(contents.size()));
}

SettingsFile::~SettingsFile() {
  QFile::remove(path_);
}

// The class keyword is needed because a function named winEncryption hides the class name here.
class winEncryption* FreshMainWindow() {
  // Guarded pointers are collected first because deleting one window can destroy another; a
  // destroyed window's pointer turns null, and deleting null does nothing.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<Framework::Window*>(widget) != nullptr) windows.emplace_back(widget);
  }
  for (const QPointer<QWidget>& window : windows) delete window.data();
  // Flushes pending deleteLater calls so the old windows are gone before the new one is built.
  GuiTesting::ProcessDeferredDeletes();
  return winEncryption();
}

}  // namespace ProgramTesting
