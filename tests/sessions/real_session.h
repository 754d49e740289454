#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "desktop/x_display.h"
#include "sessions/session_bus_client.h"
#include "support/temporary_folder.h"

namespace Sessions {

// GnomeWithoutTray: GNOME Shell without the AppIndicator extension, which shows no status icons.
// GnomeSession: GNOME Shell started by gnome-session, with gnome-settings-daemon's screen saver
// proxy. GnomeTwoMonitors: GNOME Shell with two virtual monitors side by side.
// Every GNOME Shell finds Plovix's own extension at its start (Plovix enables it when it needs it);
// GnomeWithWindowsExtension has it enabled from the start; GnomeExtensionAfterStart has it put in
// place only once the shell runs, as an installation during the session would. GnomeWithPipeWire:
// GNOME Shell with a PipeWire daemon of the session's own, for casts of its screen. KdeWayland:
// KWin on Wayland with plasmashell on it.
enum class DesktopKind {
  Xfce,
  Mate,
  Cinnamon,
  Gnome,
  Kde,
  GnomeWithoutTray,
  GnomeSession,
  GnomeTwoMonitors,
  GnomeWithWindowsExtension,
  GnomeExtensionAfterStart,
  GnomeWithPipeWire,
  KdeWayland
};

// A program of the session started once the compositor is up, and the name it owns on the bus
// once it has started.
struct Companion {
  std::vector<std::string> command;
  const char* busName = nullptr;
};

// What a test needs to know of a desktop: how it starts, when it is ready and how its pieces show.
struct DesktopFacts {
  const char* name = nullptr;
  std::vector<std::string> session{};  // the session manager's or shell's command
  // The D-Bus service file of its notification daemon; none where the shell is the daemon.
  const char* notificationsService = nullptr;
  const char* currentDesktop = nullptr;  // XDG_CURRENT_DESKTOP
  // A Wayland shell is its own display server; its X11 clients go to the Xwayland it starts.
  bool wayland = false;
  // GNOME Shell: whether Plovix's extension is in the data folder when the shell starts.
  bool windowsExtensionAtStart = true;
  // A Wayland compositor that is not GNOME Shell: its name on the bus (KWin's). The session's
  // programs, the services that the bus starts among them, are its Wayland clients.
  const char* compositor = nullptr;
  // Started in order once the compositor is up, each once the one before owns its name.
  std::vector<Companion> companions{};
  // Whether it needs a system bus to start (a stand-in is given; the others get none).
  bool systemBus = false;
  // Whether gnome-session starts the shell (and only what its session file requires).
  bool gnomeSession = false;
  // Whether a PipeWire daemon of the session's own runs in its runtime folder, started before the
  // shell as a login's would be: mutter makes its screen casts as PipeWire streams.
  bool pipeWire = false;
  // Commands run as the user before the session starts.
  std::vector<std::vector<std::string>> preparation{};
  int startSeconds = 45;           // how long a start may take on a loaded machine
  bool statusNotifierHost = true;  // whether its panel shows status icons (has a watcher)
  // The X11 window that draws the desktop icons (none on a Wayland shell): its class and the
  // start of its name.
  const char* desktopWindowClass = nullptr;
  const char* desktopWindowName = nullptr;
  // The class of a notification popup window; none where popups are drawn on the shell's stage.
  const char* popupClass = nullptr;
  // The popup's _NET_WM_WINDOW_TYPE where the class alone does not tell it (a shell's).
  const char* popupType = nullptr;
  std::vector<std::string> doNotDisturb{};  // reads the desktop's Do Not Disturb setting
  std::vector<std::string> desktopIcons{};  // reads the desktop's setting for its icons
  // Whether the window that draws the icons goes away with them (else they are drawn inside it).
  bool iconsWindowGoes = false;
  // The D-Bus name of a shell that runs scripts for the tests (its Eval), or none.
  const char* shell = nullptr;
  // Where popups are drawn on the shell's stage: a script that is true while one shows.
  const char* popupScript = nullptr;
};

const DesktopFacts& Facts(DesktopKind kind);

// A desktop by its name, where a test's failure message shows its parameter.
void PrintTo(DesktopKind kind, std::ostream* out);

// A private, headless session of a real desktop for one test, as the unprivileged user nobody
// (as root some desktops do not draw their desktop): its own X server, session bus, HOME and XDG
// folders (and on a Wayland shell a stand-in system bus). It is ready when the panel's
// StatusNotifierWatcher is on the bus and the desktop is drawn (on a compositor: when it is on the
// bus, takes Wayland clients, and its companions are on the bus). Every process it started carries
// a marker in its environment; exactly those are ended with the session.
class RealSession {
 public:
  // An X11 desktop's X server has one output, or several for xrandr to turn on and mirror.
  explicit RealSession(DesktopKind kind, ::Desktop::Outputs outputs = ::Desktop::Outputs::One);
  ~RealSession();
  RealSession(const RealSession&) = delete;
  RealSession& operator=(const RealSession&) = delete;

  const DesktopFacts& Desktop() const { return Facts(mKind); }
  // The session user's environment.
  const std::vector<std::string>& Environment() const { return mSessionEnvironment; }
  // For tools that the test runs itself on the display (xwininfo, xdotool, import).
  const std::vector<std::string>& ToolEnvironment() const { return mToolEnvironment; }
  const std::string& Display() const { return mServer.display; }
  std::filesystem::path Home() const;
  std::filesystem::path ConfigHome() const;
  std::filesystem::path DataHome() const;
  const SessionBusClient& Bus() const { return *mBus; }
  // The session bus's address, for a connection of the test's own.
  std::string BusAddress() const;

  // The desktop's Do Not Disturb setting as the desktop keeps it (Facts' doNotDisturb); "(none)"
  // when the read fails, as it does now and then on a loaded machine, so that a wait reads again.
  std::string DoNotDisturb() const;
  // Runs a command as the session's user; its output. Throws when it fails.
  std::string RunAsUser(const std::vector<std::string>& argv) const;
  // Starts a program as the session's user, its standard error to the file (and its standard
  // output, where a file is given for it).
  std::unique_ptr<::Desktop::Process> StartAsUser(
      const std::vector<std::string>& argv, const std::filesystem::path& errors,
      const std::optional<std::filesystem::path>& output = std::nullopt) const;
  // A copy of the file that the session's user may read and run (with the desktop services module
  // beside it, where the file has one).
  std::filesystem::path Provide(const std::filesystem::path& executable) const;

  std::vector<::Desktop::XWindow> ViewableWindows(const std::string& className) const;
  // Whether the window that draws the desktop's icons is on the screen.
  bool DesktopDrawn() const;
  // GNOME Shell and Cinnamon: JavaScript run inside the shell, its result as JSON; throws when
  // it fails.
  std::string Eval(const std::string& script) const;
  void Screenshot(const std::filesystem::path& file) const;
  void ScreenshotOf(int x, int y, int width, int height, const std::filesystem::path& file) const;
  std::string SessionLog() const;
  // A compositor's desktop (KdeWayland): the compositor killed, as a crash ends it, and started
  // again; its Wayland clients end with it, and are not started again. False when the new one did
  // not come up.
  bool RestartCompositor();

 private:
  // Starts the X server, the bus and the session; whether it became ready.
  bool StartOnce();
  // The session's PipeWire daemon, as its user with its environment; once it takes clients.
  void StartPipeWire(std::vector<std::string> environment);
  // Once the Wayland shell is ready: X11 clients, the test's own too, go to its Xwayland.
  bool JoinXwayland();
  // Once the compositor is up: its Xwayland, then its companions, each on the bus.
  bool StartCompanions(std::chrono::steady_clock::time_point deadline);
  // GNOME Shell headless on Wayland (mutter), which runs scripts and draws the desktop icons.
  bool Mutter() const { return Desktop().wayland && Desktop().compositor == nullptr; }
  std::filesystem::path WaylandSocket() const;
  std::unique_ptr<::Desktop::Process> StartBus(const std::filesystem::path& socket,
                                               const std::vector<std::string>& environment);
  bool Ready() const;
  std::string Missing() const;
  void EndEveryProcess();

  DesktopKind mKind;
  ::Desktop::Outputs mOutputs;
  Support::TemporaryFolder mFolder;
  std::filesystem::path mRoot;
  std::string mMarker;
  std::string mPath;                      // "PATH=..." for every process
  std::vector<std::string> mEnvironment;  // without the display
  std::vector<std::string> mSessionEnvironment;
  std::vector<std::string> mToolEnvironment;
  ::Desktop::XServer mServer;
  std::unique_ptr<::Desktop::Process> mBusDaemon;
  std::unique_ptr<::Desktop::Process> mSystemBusDaemon;
  std::unique_ptr<::Desktop::Process> mPipeWire;
  std::unique_ptr<SessionBusClient> mBus;
  std::unique_ptr<::Desktop::Process> mSession;
  std::vector<std::unique_ptr<::Desktop::Process>> mCompanions;
};

}  // namespace Sessions
