#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "desktop/x_display.h"
#include "support/temporary_folder.h"

namespace Desktop {

// A private desktop for one test: a temporary home and configuration folder, a D-Bus session
// bus, an X server on a free display, a window manager and a tray. Nothing of the user's own
// desktop is touched; every process is ended with the session.
class DesktopSession {
 public:
  // Without a tray, the session has none until StartTray.
  enum class Tray { Started, Later };
  explicit DesktopSession(Tray tray = Tray::Started, Outputs outputs = Outputs::One);
  void StartTray();
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The address of the session's private bus.
  std::string BusAddress() const;
  const std::vector<std::string>& Environment() const { return mEnvironment; }
  const std::filesystem::path& Home() const { return mHome; }
  const std::filesystem::path& ConfigHome() const { return mConfigHome; }
  // The session's XDG_RUNTIME_DIR, where its programs find the user's daemons.
  const std::filesystem::path& Runtime() const { return mRuntime; }
  std::filesystem::path PreferencesFile() const { return mConfigHome / "Plovix" / "Plovix.pref"; }
  const std::string& Display() const { return mServer.display; }

  // Runs an X tool (xdotool, xwininfo, import) on this desktop and returns its output.
  std::string Tool(const std::vector<std::string>& argv) const;
  void Screenshot(const std::filesystem::path& file) const;
  void ScreenshotOf(const XWindow& window, const std::filesystem::path& file) const;

  // Every window in the tree; and those of a class that are on the screen.
  std::vector<XWindow> AllWindows() const;
  std::vector<XWindow> ViewableWindows(const std::string& className) const;

  void Click(int x, int y) const;
  void ClickIn(const XWindow& window, int x, int y) const;
  void Keys(const std::vector<std::string>& keys) const;

 private:
  Support::TemporaryFolder mFolder;
  std::filesystem::path mHome;
  std::filesystem::path mConfigHome;
  std::filesystem::path mRuntime;
  std::vector<std::string> mEnvironment;
  std::unique_ptr<Process> mBus;
  XServer mServer;
  std::unique_ptr<Process> mWindowManager;
  std::unique_ptr<Process> mTray;
};

// Polls the condition until it holds or the time is up; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace Desktop
