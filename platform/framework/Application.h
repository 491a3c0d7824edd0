#pragma once

#include <QApplication>
#include <QPointer>
#include <cstdint>
#include <string>

namespace Framework {

class MenuBar;

enum class Stage : std::int64_t { Development = 0, Alpha = 1, Beta = 2, Final = 3 };

struct VersionData {
  std::int64_t majorVersion = 0;
  std::int64_t minorVersion = 0;
  std::int64_t bugFixVersion = 0;
  std::int64_t nonReleaseVersion = 0;
  Stage stage = Stage::Development;
  std::string longVersion;
  std::string shortVersion;
  std::string packageInfo;
};

namespace detail {
// Begins the session watch (Lifecycle.h) before the toolkit's application object is
// made, as a base made before it.
struct SessionWatchBegun {
  SessionWatchBegun();
};
}  // namespace detail

// The application object: one per run, created with the runtime's arguments. It
// carries the version data and the application's menu bar; the runtime destroys it.
// Quitting is explicit (Quit), never a side effect of the last window closing.
class Application : private detail::SessionWatchBegun, public QApplication {
 public:
  Application();
  ~Application() override;

  // The running application object, or nullptr before it exists.
  static Application* Instance();

  void SetVersionData(const VersionData& version);
  const VersionData& Version() const { return version_; }

  // The executable file's name as the system shows it ("Name.exe" on Windows).
  std::string ExecutableDisplayName() const;

  void SetMenuBar(MenuBar* menuBar);
  MenuBar* ApplicationMenuBar() const;

 private:
  VersionData version_;
  QPointer<MenuBar> menuBar_;
};

}  // namespace Framework
