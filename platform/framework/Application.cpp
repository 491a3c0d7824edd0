/*
 * Builds the one application object over the toolkit's and keeps its version data and its menu bar
 * for other code to read.
 */
#include "platform/framework/Application.h"

#include <QFileInfo>

#include "platform/framework/Lifecycle.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Text.h"

namespace Framework {

detail::SessionWatchBegun::SessionWatchBegun() {
  BeginSessionWatch();
}

// The SessionWatchBegun base is listed first, so it has already begun the watch; the watch ends
// here, once the toolkit object exists.
Application::Application() : QApplication(ArgumentCount(), Arguments()) {
  EndSessionWatch();
  setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

Application* Application::Instance() {
  // nullptr also when the toolkit's instance is not an Application.
  return dynamic_cast<Application*>(QCoreApplication::instance());
}

void Application::SetVersionData(const VersionData& version) {
  version_ = version;
  setApplicationVersion(QString::fromStdString(version.shortVersion));
}

std::string Application::ExecutableDisplayName() const {
  return ToStdString(QFileInfo(applicationFilePath()).fileName());
}

void Application::SetMenuBar(MenuBar* menuBar) {
  menuBar_ = menuBar;
}

MenuBar* Application::ApplicationMenuBar() const {
  return menuBar_;
}

}  // namespace Framework
