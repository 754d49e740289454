/*
 * Builds one private desktop under a temporary folder and runs X tools inside it. The constructor
 * writes an environment that points home, configuration, runtime, temporary folder and both buses
 * into that folder. It then starts a D-Bus session daemon, an X server, openbox and, unless told
 * to wait, a tray, in that order. Each step waits for the one before it to be ready and throws if
 * it never is. Every tool and helper afterwards runs with the same environment, so it reaches only
 * this desktop.
 */
#include "desktop/desktop_session.h"
#include "desktop/listening_socket.h"

#include "desktop/window_manager_probe.h"

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Desktop {
namespace {

namespace fs = std::filesystem;

// Keeps the test's own PATH so that dbus-daemon, openbox, trayer, xprop and xdotool are found; a
// fixed list is used only when PATH is unset.
std::string PathVariable() {
  const char* path = std::getenv("PATH");
  return std::string("PATH=") + (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

}  // namespace

// The condition is checked before the deadline, so one that already holds returns true at once.
// Each sleep of 50 ms is followed by one more check, so the last check may fall just past the
// deadline; the default 10 s gives about 200 checks.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The paths are built from mFolder, which works only because mFolder is declared first in the
// class and is therefore initialised first.
DesktopSession::DesktopSession(Tray tray, Outputs outputs)
    : mHome(mFolder.Path() / "home"),
      mConfigHome(mFolder.Path() / "home" / ".config"),
      mRuntime(mFolder.Path() / "runtime") {
  fs::create_directories(mHome);
  fs::create_directories(mRuntime);
  // The runtime folder is made owner-only (0700), as the XDG base directory rules ask of
  // XDG_RUNTIME_DIR.
  fs::permissions(mRuntime, fs::perms::owner_all, fs::perm_options::replace);
  // Plovix takes its lock in the temporary folder too: never in the machine's own.
  const fs::path temporary = mFolder.Path() / "tmp";
  fs::create_directories(temporary);
  const fs::path bus = mFolder.Path() / "bus";

  mEnvironment = {
      PathVariable(), "HOME=" + mHome.string(), "XDG_CONFIG_HOME=" + mConfigHome.string(),
      "XDG_DATA_HOME=" + (mHome / ".local" / "share").string(),
      "XDG_CACHE_HOME=" + (mHome / ".cache").string(), "XDG_RUNTIME_DIR=" + mRuntime.string(),
      "TMPDIR=" + temporary.string(), "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus.string(),
      // No system bus: nothing reaches the machine's own logind.
      "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (mFolder.Path() / "no-system-bus").string(),
      "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb", "QT_ACCESSIBILITY=0", "NO_AT_BRIDGE=1"};

  // --nofork keeps the daemon as this Process, so resetting mBus ends it. Clients started before
  // the socket listens would find no bus, hence the wait.
  mBus = std::make_unique<Process>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                               "--address=unix:path=" + bus.string()},
      mEnvironment);
  if (!WaitUntil([&] { return Listening(bus); })) throw std::runtime_error("no D-Bus session bus");

  mServer = outputs == Outputs::Several ? StartXServerWithOutputs(mEnvironment)
                                        : StartXServer(mEnvironment, "1024x768x24");
  // DISPLAY is added only once the server runs, so the window manager and the tray, started next,
  // get it; the bus daemon was started without it.
  mEnvironment.push_back("DISPLAY=" + mServer.display);

  mWindowManager = std::make_unique<Process>(std::vector<std::string>{"openbox"}, mEnvironment);
  // A window mapped while the window manager is still starting may never be shown.
  const bool managing = WaitUntil([&] {
    try {
      // An xprop that fails, for example while the server or openbox is still starting, throws;
      // this counts as not ready yet rather than ending the wait.
      return Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
             std::string::npos;
    } catch (const std::exception&) {
      return false;
    }
  });
  if (!managing || !WindowManagerTakesWindows(mServer.display)) {
    throw std::runtime_error("the window manager did not start");
  }
  if (tray == Tray::Started) StartTray();
}

void DesktopSession::StartTray() {
  mTray = std::make_unique<Process>(
      std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "24", "--SetDockType", "true",
                               "--transparent", "false", "--tint", "0xeeeeee"},
      mEnvironment);
  // The tray counts as ready when trayer's window, named "panel", appears.
  const bool trayReady = WaitUntil([&] {
    for (const auto& window : AllWindows()) {
      if (window.name == "panel" && window.className == "trayer") return true;
    }
    return false;
  });
  if (!trayReady) throw std::runtime_error("the tray did not start");
}

DesktopSession::~DesktopSession() {
  // In the reverse order of starting: the tray and the window manager before their server.
  mTray.reset();
  mWindowManager.reset();
  mServer.process.reset();
  mBus.reset();
}

std::string DesktopSession::Tool(const std::vector<std::string>& argv) const {
  return Run(argv, mEnvironment);
}

void DesktopSession::Screenshot(const fs::path& file) const {
  fs::create_directories(file.parent_path());
  Tool({"import", "-window", "root", file.string()});
}

void DesktopSession::ScreenshotOf(const XWindow& window, const fs::path& file) const {
  fs::create_directories(file.parent_path());
  // The crop geometry is width x height + x + y; a 24x24 window at (1000, 0) gives "24x24+1000+0".
  // +repage drops that offset, so the file's pixels start at the window's corner.
  Tool({"import", "-window", "root", "-crop",
        std::to_string(window.width) + "x" + std::to_string(window.height) + "+" +
            std::to_string(window.x) + "+" + std::to_string(window.y),
        "+repage", file.string()});
}

std::vector<XWindow> DesktopSession::AllWindows() const {
  return Desktop::AllWindows(mEnvironment);
}

std::vector<XWindow> DesktopSession::ViewableWindows(const std::string& className) const {
  return Desktop::ViewableWindows(mEnvironment, className);
}

void DesktopSession::Click(int x, int y) const {
  Tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void DesktopSession::ClickIn(const XWindow& window, int x, int y) const {
  // Coordinates are relative to the window; (10, 5) in a window at (100, 50) clicks at (110, 55).
  Click(window.x + x, window.y + y);
}

void DesktopSession::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> argv{"xdotool", "key", "--delay", "80"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Tool(argv);
}

std::string DesktopSession::BusAddress() const {
  // rfind at position 0 tests for the prefix, and 25 is the prefix's length, so
  // "DBUS_SESSION_BUS_ADDRESS=unix:path=/t/bus" yields "unix:path=/t/bus".
  for (const auto& variable : mEnvironment) {
    if (variable.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) return variable.substr(25);
  }
  return "";
}

}  // namespace Desktop
