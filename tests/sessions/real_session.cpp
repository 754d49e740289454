#include "sessions/real_session.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "desktop/desktop_session.h"
#include "desktop/listening_socket.h"
#include "desktop/pipewire_configuration.h"
#include "sessions/gnome_shell.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using Platform::Linux::GVariantPtr;

constexpr uid_t kNobody = 65534;
const std::vector<std::string> kAsNobody{"setpriv", "--reuid=65534", "--regid=65534",
                                         "--clear-groups"};

// The session's bus: the usual session configuration, and the test (root) may connect too.
constexpr const char* kBusConfiguration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
)";

std::vector<std::string> AsNobody(const std::vector<std::string>& argv) {
  std::vector<std::string> all = kAsNobody;
  all.insert(all.end(), argv.begin(), argv.end());
  return all;
}

void GiveToNobody(const fs::path& root) {
  ::chown(root.c_str(), kNobody, kNobody);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ::lchown(entry.path().c_str(), kNobody, kNobody);
  }
}

// The processes whose environment holds the marker.
std::vector<pid_t> Marked(const std::string& marker) {
  std::vector<pid_t> pids;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "environ", std::ios::binary);
    const std::string environ((std::istreambuf_iterator<char>(file)), {});
    if (environ.find(marker + '\0') == 0 ||
        environ.find('\0' + marker + '\0') != std::string::npos) {
      pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return pids;
}

// The X11 display of the session's Xwayland, from its command line; none before it has started.
std::string XwaylandDisplay(const std::string& marker) {
  for (const pid_t pid : Marked(marker)) {
    const fs::path process = fs::path("/proc") / std::to_string(pid);
    std::ifstream name(process / "comm");
    std::string program;
    if (!std::getline(name, program) || program != "Xwayland") continue;
    std::ifstream file(process / "cmdline", std::ios::binary);
    std::string argument;
    while (std::getline(file, argument, '\0')) {
      if (argument.starts_with(':')) return argument;
    }
  }
  return "";
}

}  // namespace

const DesktopFacts& Facts(DesktopKind kind) {
  static const DesktopFacts kXfce{
      .name = "Xfce",
      .session = {"xfce4-session"},
      .notificationsService = "org.xfce.xfce4-notifyd.Notifications.service",
      .currentDesktop = "XFCE",
      .desktopWindowClass = "Xfdesktop",
      .desktopWindowName = "xfdesktop",
      .popupClass = "Xfce4-notifyd",
      .doNotDisturb = {"xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb"},
      .desktopIcons = {"xfconf-query", "-c", "xfce4-desktop", "-p", "/desktop-icons/style"}};
  static const DesktopFacts kMate{
      .name = "MATE",
      .session = {"mate-session"},
      .notificationsService = "org.freedesktop.mate.Notifications.service",
      .currentDesktop = "MATE",
      .desktopWindowClass = "Caja",
      .desktopWindowName = "Desktop",
      .popupClass = "Mate-notification-daemon",
      .doNotDisturb = {"dconf", "read", "/org/mate/notification-daemon/do-not-disturb"},
      .desktopIcons = {"dconf", "read", "/org/mate/desktop/background/show-desktop-icons"},
      .iconsWindowGoes = true};
  static const DesktopFacts kCinnamon{
      .name = "Cinnamon",
      .session = {"cinnamon-session", "--session", "cinnamon2d"},
      .currentDesktop = "X-Cinnamon",
      // No start-up animation: while it runs, a pane over the screen takes every click.
      .preparation = {{"gsettings", "set", "org.cinnamon", "startup-animation", "false"}},
      .desktopWindowClass = "Nemo-desktop",
      .desktopWindowName = "Desktop",
      .doNotDisturb = {"dconf", "read",
                       "/org/cinnamon/desktop/notifications/display-notifications"},
      .desktopIcons = {"dconf", "read", "/org/nemo/desktop/desktop-layout"},
      .iconsWindowGoes = true,
      .shell = "org.Cinnamon",
      .popupScript = "Main.messageTray._notificationState !== 0"};
  static const DesktopFacts kGnome{
      .name = "GNOME",
      .session = {"gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1280x800",
                  "--wayland-display=wayland-plovix"},
      .currentDesktop = "GNOME",
      .wayland = true,
      .systemBus = true,
      .preparation = GnomeShell::Settings(),
      .doNotDisturb = {"gsettings", "get", "org.gnome.desktop.notifications", "show-banners"},
      .desktopIcons = {"gsettings", "get", "org.gnome.shell", "disabled-extensions"},
      .iconsWindowGoes = true,
      .shell = "org.gnome.Shell",
      .popupScript = "Main.messageTray._banner !== null"};
  // Plasma starts its session services itself rather than through systemd; kded's status
  // notifier module is the watcher, plasmashell the notification server and the desktop.
  static const DesktopFacts kKde{
      .name = "KDE",
      .session = {"startplasma-x11"},
      .notificationsService = "org.kde.plasma.Notifications.service",
      .currentDesktop = "KDE",
      .systemBus = true,
      // No splash screen: ksplash stays over the whole screen, taking clicks, until every stage of
      // the start reports, which a headless session does late or never.
      .preparation = {{"kwriteconfig5", "--file", "startkderc", "--group", "General", "--key",
                       "systemdBoot", "false"},
                      {"kwriteconfig5", "--file", "ksplashrc", "--group", "KSplash", "--key",
                       "Engine", "none"}},
      .startSeconds = 90,
      .desktopWindowClass = "plasmashell",
      .desktopWindowName = "Desktop @ ",
      .popupClass = "plasmashell",
      .popupType = "_NET_WM_WINDOW_TYPE_NOTIFICATION",
      .doNotDisturb = {"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                       "--object-path", "/org/freedesktop/Notifications", "--method",
                       "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Notifications",
                       "Inhibited"}};
  // KWin on Wayland alone, as Plasma's start would run it after its wrapper, and of the rest of
  // Plasma's start what the tests use: the activity manager (plasmashell gives up without it), kded
  // and its status notifier watcher (a module that Plasma's session manager has it load later, in
  // its second phase), and plasmashell (panel, desktop and notification server). The activity
  // manager is started by the bus, as a login's would be.
  static const DesktopFacts kKdeWayland{
      .name = "KDEWayland",
      .session = {"/usr/bin/kwin_wayland", "--virtual", "--xwayland", "--width", "1280", "--height",
                  "800", "--socket", "wayland-plovix", "--no-lockscreen"},
      .currentDesktop = "KDE",
      .wayland = true,
      .compositor = "org.kde.KWin",
      .companions = {{{"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                       "--object-path", "/org/freedesktop/DBus", "--method",
                       "org.freedesktop.DBus.StartServiceByName", "org.kde.ActivityManager", "0"},
                      "org.kde.ActivityManager"},
                     {{"kded5"}, "org.kde.kded5"},
                     {{"gdbus", "call", "--session", "--dest", "org.kde.kded5", "--object-path",
                       "/kded", "--method", "org.kde.kded5.loadModule", "statusnotifierwatcher"},
                      "org.kde.StatusNotifierWatcher"},
                     {{"plasmashell", "--no-respawn"}, "org.freedesktop.Notifications"}},
      .startSeconds = 90,
      .doNotDisturb = kKde.doNotDisturb};
  static const DesktopFacts kGnomeWithoutTray = [] {
    DesktopFacts facts = kGnome;
    facts.name = "GNOME without AppIndicator";
    facts.preparation = GnomeShell::Settings(false);
    facts.statusNotifierHost = false;
    return facts;
  }();
  static const DesktopFacts kGnomeSession = [] {
    DesktopFacts facts = kGnome;
    facts.name = "GNOMEWithGnomeSession";
    facts.session = GnomeShell::SessionManager();
    facts.gnomeSession = true;
    return facts;
  }();
  static const DesktopFacts kGnomeTwoMonitors = [] {
    DesktopFacts facts = kGnome;
    facts.name = "GNOMEWithTwoMonitors";
    // The shell draws both monitors in software: its start takes longer on a loaded machine.
    facts.startSeconds = 90;
    facts.session = {
        "gnome-shell", "--headless",        "--wayland", "--virtual-monitor",
        "1280x800",    "--virtual-monitor", "1280x800",  "--wayland-display=wayland-plovix"};
    return facts;
  }();
  static const DesktopFacts kGnomeWithWindowsExtension = [] {
    DesktopFacts facts = kGnome;
    facts.name = "GNOMEWithWindowsExtension";
    facts.preparation = GnomeShell::Settings(true, true);
    return facts;
  }();
  static const DesktopFacts kGnomeExtensionAfterStart = [] {
    DesktopFacts facts = kGnome;
    facts.name = "GNOMEExtensionAfterStart";
    facts.windowsExtensionAtStart = false;
    return facts;
  }();
  static const DesktopFacts kGnomeWithPipeWire = [] {
    DesktopFacts facts = kGnome;
    facts.name = "GNOMEWithPipeWire";
    // With Plovix's extension, so that "Hide Active Applications" could reach native windows.
    facts.preparation = GnomeShell::Settings(true, true);
    facts.pipeWire = true;
    return facts;
  }();
  switch (kind) {
    case DesktopKind::Xfce:
      return kXfce;
    case DesktopKind::Mate:
      return kMate;
    case DesktopKind::Cinnamon:
      return kCinnamon;
    case DesktopKind::Gnome:
      return kGnome;
    case DesktopKind::Kde:
      return kKde;
    case DesktopKind::GnomeSession:
      return kGnomeSession;
    case DesktopKind::GnomeTwoMonitors:
      return kGnomeTwoMonitors;
    case DesktopKind::GnomeWithWindowsExtension:
      return kGnomeWithWindowsExtension;
    case DesktopKind::GnomeExtensionAfterStart:
      return kGnomeExtensionAfterStart;
    case DesktopKind::GnomeWithPipeWire:
      return kGnomeWithPipeWire;
    case DesktopKind::KdeWayland:
      return kKdeWayland;
    case DesktopKind::GnomeWithoutTray:
      break;
  }
  return kGnomeWithoutTray;
}

void PrintTo(DesktopKind kind, std::ostream* out) {
  *out << Facts(kind).name;
}

RealSession::RealSession(DesktopKind kind, ::Desktop::Outputs outputs)
    : mKind(kind), mOutputs(outputs), mRoot(mFolder.Path() / "session") {
  // The session's user must reach its folders.
  fs::permissions(mFolder.Path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const char* folder : {"home/Desktop", "config/autostart", "data/dbus-1/services", "cache",
                             "runtime", "tmp", "bin"}) {
    fs::create_directories(mRoot / folder);
  }
  fs::permissions(mRoot / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(mRoot / "tmp", fs::perms::owner_all, fs::perm_options::replace);
  if (Desktop().notificationsService != nullptr) {
    fs::copy_file(fs::path("/usr/share/dbus-1/services") / Desktop().notificationsService,
                  mRoot / "data/dbus-1/services/org.freedesktop.Notifications.service");
  }
  Support::WriteFile(mRoot / "bus.conf", kBusConfiguration);
  if (Desktop().pipeWire) ::Desktop::WritePipeWireConfiguration(mRoot / "pipewire");
  if (Mutter()) {
    GnomeShell::InstallProbe(mRoot / "data");
    // As on a machine where Plovix is installed: the shell finds its extension at the start of the
    // session, and Plovix enables it when it needs it.
    if (Desktop().windowsExtensionAtStart) GnomeShell::InstallWindowsExtension(mRoot / "data");
  }
  if (Desktop().gnomeSession) {
    GnomeShell::InstallSession(mRoot / "config", mRoot / "data", mRoot / "session-autostart");
  }
  GiveToNobody(mRoot);

  mMarker = "PLOVIX_SESSION=" + mRoot.string();
  const char* path = std::getenv("PATH");
  mPath = std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin");
  const std::string bus = BusAddress();
  mEnvironment = {
      mMarker, mPath, "HOME=" + (mRoot / "home").string(), "USER=nobody", "LOGNAME=nobody",
      "XDG_CONFIG_HOME=" + (mRoot / "config").string(),
      "XDG_DATA_HOME=" + (mRoot / "data").string(), "XDG_CACHE_HOME=" + (mRoot / "cache").string(),
      "XDG_RUNTIME_DIR=" + (mRoot / "runtime").string(), "DBUS_SESSION_BUS_ADDRESS=" + bus,
      // Never the machine's own system bus: a desktop that needs one gets a stand-in.
      "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (mRoot / "runtime" / "system-bus").string(),
      std::string("XDG_CURRENT_DESKTOP=") + Desktop().currentDesktop,
      Desktop().wayland ? "XDG_SESSION_TYPE=wayland" : "XDG_SESSION_TYPE=x11", "LANG=C.UTF-8",
      "NO_AT_BRIDGE=1"};

  // A desktop that sometimes does not finish its own start on a loaded machine gets one more
  // start from nothing, as a new login would: Plovix is not started before the session is ready.
  for (int attempt = 1;; ++attempt) {
    if (StartOnce()) return;
    const std::string missing = Missing();
    const std::string log = SessionLog();
    EndEveryProcess();
    if (attempt == 2) {
      throw std::runtime_error(std::string(Desktop().name) + " did not become ready twice (" +
                               missing + "):\n" + log);
    }
    std::cerr << Desktop().name << " did not become ready (" << missing << "); started again\n";
  }
}

std::unique_ptr<::Desktop::Process> RealSession::StartBus(
    const fs::path& socket, const std::vector<std::string>& environment) {
  fs::remove(socket);
  auto daemon = std::make_unique<::Desktop::Process>(
      AsNobody({"dbus-daemon", "--nofork", "--nopidfile",
                "--config-file=" + (mRoot / "bus.conf").string(),
                "--address=unix:path=" + socket.string()}),
      environment);
  if (!::Desktop::WaitUntil([&] { return ::Desktop::Listening(socket); })) {
    throw std::runtime_error("no bus at " + socket.string());
  }
  return daemon;
}

bool RealSession::StartOnce() {
  std::vector<std::string> environment = mEnvironment;
  if (!Desktop().wayland) {
    mServer = mOutputs == ::Desktop::Outputs::Several
                  ? ::Desktop::StartXServerWithOutputs({mMarker, mPath})
                  : ::Desktop::StartXServer({mMarker, mPath}, "1280x800x24");
    environment.push_back("DISPLAY=" + mServer.display);
    // UTF-8, so that xwininfo can tell window names such as "Desktop — Plasma".
    mToolEnvironment = {mPath, "DISPLAY=" + mServer.display, "LANG=C.UTF-8"};
    ::Desktop::Run({"xhost", "+si:localuser:nobody"}, mToolEnvironment);
  }
  // A compositor's clients find its display, the services that the bus starts for them too; the
  // compositor itself does not take it as the display to show its own windows on.
  std::vector<std::string> clients = environment;
  if (Desktop().compositor != nullptr) {
    clients.push_back("WAYLAND_DISPLAY=" + WaylandSocket().filename().string());
    clients.push_back("QT_QPA_PLATFORM=wayland");
  }
  const fs::path socket = mRoot / "runtime" / "bus";
  mBusDaemon = StartBus(socket, clients);
  mBus = std::make_unique<SessionBusClient>(BusAddress());
  mSessionEnvironment = clients;
  if (Desktop().systemBus) {
    mSystemBusDaemon = StartBus(mRoot / "runtime" / "system-bus", mSessionEnvironment);
  }
  for (const auto& command : Desktop().preparation) RunAsUser(command);
  if (Desktop().pipeWire) StartPipeWire(environment);
  std::vector<std::string> command = Desktop().session;
  // Only what the session file requires: none of the machine's autostart entries.
  if (Desktop().gnomeSession)
    command.push_back("--autostart=" + (mRoot / "session-autostart").string());
  // A copy leaves the file's capabilities behind (kwin_wayland's CAP_SYS_RESOURCE): a container
  // whose bounding set lacks one refuses to run the file at all. KWin only needs the copy's name.
  if (Desktop().compositor != nullptr) command.front() = Provide(command.front()).string();
  mSession = std::make_unique<::Desktop::Process>(AsNobody(command), environment,
                                                  mRoot / "session.log", mRoot / "session.log");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(Desktop().startSeconds);
  if (Desktop().compositor != nullptr && !StartCompanions(deadline)) return false;
  if (!::Desktop::WaitUntil([&] { return Ready(); },
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now()))) {
    return false;
  }
  return !Mutter() || JoinXwayland();
}

void RealSession::StartPipeWire(std::vector<std::string> environment) {
  environment.push_back("PIPEWIRE_CONFIG_DIR=" + (mRoot / "pipewire").string());
  mPipeWire = std::make_unique<::Desktop::Process>(AsNobody({"pipewire"}), environment,
                                                   mRoot / "pipewire.log", mRoot / "pipewire.log");
  const fs::path socket = mRoot / "runtime" / "pipewire-0";
  if (!::Desktop::WaitUntil([&] { return ::Desktop::Listening(socket); })) {
    throw std::runtime_error("no PipeWire at " + socket.string() + ":\n" +
                             Support::ReadFile(mRoot / "pipewire.log"));
  }
}

fs::path RealSession::WaylandSocket() const {
  return mRoot / "runtime" / "wayland-plovix";
}

bool RealSession::StartCompanions(std::chrono::steady_clock::time_point deadline) {
  const auto left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
  };
  if (!::Desktop::WaitUntil(
          [&] {
            return mBus->HasOwner(Desktop().compositor) && ::Desktop::Listening(WaylandSocket());
          },
          left())) {
    return false;
  }
  // X11 clients go to the Xwayland that the compositor starts; the test's own X11 connections (as
  // root) are let in by the session's user once it takes connections.
  mServer.display.clear();
  std::string display;
  if (!::Desktop::WaitUntil([&] { return !(display = XwaylandDisplay(mMarker)).empty(); },
                            left())) {
    return false;
  }
  mServer.display = display;
  mSessionEnvironment.push_back("DISPLAY=" + display);
  mToolEnvironment = {mPath, "DISPLAY=" + display, "LANG=C.UTF-8"};
  const bool joined = ::Desktop::WaitUntil(
      [&] {
        try {
          RunAsUser({"xhost", "+si:localuser:root"});
          return true;
        } catch (const std::exception&) {
          return false;
        }
      },
      left());
  if (!joined) return false;
  for (const Companion& companion : Desktop().companions) {
    mCompanions.push_back(
        std::make_unique<::Desktop::Process>(AsNobody(companion.command), mSessionEnvironment,
                                             mRoot / "session.log", mRoot / "session.log"));
    if (!::Desktop::WaitUntil([&] { return mBus->HasOwner(companion.busName); }, left())) {
      return false;
    }
  }
  return true;
}

bool RealSession::JoinXwayland() {
  // X11 clients, Plovix's Qt among them, go to the shell's Xwayland; the test's own X11
  // connections (as root) are let in by the session's user.
  const auto displays = GnomeShell::XwaylandDisplays(SessionLog());
  const fs::path runtime = mRoot / "runtime";
  std::string authority;
  for (const auto& entry : fs::directory_iterator(runtime)) {
    if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth.")) {
      authority = entry.path().string();
    }
  }
  if (displays.empty() || authority.empty()) return false;
  mServer.display = displays.front();
  mSessionEnvironment.push_back("DISPLAY=" + mServer.display);
  mSessionEnvironment.push_back("XAUTHORITY=" + authority);
  mSessionEnvironment.push_back("WAYLAND_DISPLAY=wayland-plovix");
  RunAsUser({"xhost", "+si:localuser:root"});
  mToolEnvironment = {mPath, "DISPLAY=" + mServer.display, "LANG=C.UTF-8"};
  // Start-up banners ("unsafe mode") would stay on the screen while no input comes.
  Eval("Main.messageTray.getSources().forEach(source => source.destroy()); true");
  return true;
}

std::string RealSession::Missing() const {
  if (Desktop().compositor != nullptr) {
    if (!mBus->HasOwner(Desktop().compositor)) return std::string("no ") + Desktop().compositor;
    if (!::Desktop::Listening(WaylandSocket())) return "no Wayland socket";
    if (mServer.display.empty()) return "no Xwayland";
    for (const Companion& companion : Desktop().companions) {
      if (!mBus->HasOwner(companion.busName)) return std::string("no ") + companion.busName;
    }
  }
  if (Desktop().statusNotifierHost && !mBus->HasOwner("org.kde.StatusNotifierWatcher")) {
    return "no StatusNotifierWatcher";
  }
  if (Desktop().compositor != nullptr) return "its start did not finish";
  if (Desktop().wayland) return "the shell has not started with its desktop icons";
  return std::string("no \"") + Desktop().desktopWindowName + "\" window";
}

RealSession::~RealSession() {
  EndEveryProcess();
}

bool RealSession::Ready() const {
  if (Desktop().statusNotifierHost && !mBus->HasOwner("org.kde.StatusNotifierWatcher")) {
    return false;
  }
  // The compositor and its companions are on the bus once StartCompanions is through.
  if (Desktop().compositor != nullptr) return true;
  if (Desktop().wayland) {
    try {
      return Eval("!Main.layoutManager._startingUp && !Main.overview.visible") == "true" &&
             DesktopDrawn();
    } catch (const std::exception&) {
      return false;  // the shell does not answer yet
    }
  }
  // Some desktops draw their icons in a window that xwininfo never calls viewable (xfdesktop's).
  for (const auto& window : ::Desktop::AllWindows(mToolEnvironment)) {
    if (window.className == Desktop().desktopWindowClass &&
        window.name.starts_with(Desktop().desktopWindowName)) {
      return true;
    }
  }
  return false;
}

bool RealSession::DesktopDrawn() const {
  if (Desktop().compositor != nullptr) {
    throw std::logic_error("a compositor's desktop is read through its windows");
  }
  if (Desktop().wayland) {
    // The desktop icons extension draws them in a window of its own, titled "@!x,y;…".
    return Eval(
               "global.display.list_all_windows().some(w => (w.get_title() || '')"
               ".startsWith('@!'))") == "true";
  }
  for (const auto& window : ViewableWindows(Desktop().desktopWindowClass)) {
    if (window.name.starts_with(Desktop().desktopWindowName)) return true;
  }
  return false;
}

std::string RealSession::Eval(const std::string& script) const {
  if (Desktop().shell == nullptr) throw std::logic_error("this desktop's shell runs no scripts");
  std::string path = std::string("/") + Desktop().shell;
  std::replace(path.begin(), path.end(), '.', '/');
  const GVariantPtr reply =
      mBus->Call(Desktop().shell, path, Desktop().shell, "Eval",
                 g_variant_new("(s)", script.c_str()), G_VARIANT_TYPE("(bs)"));
  if (!reply) throw std::runtime_error("the shell does not answer");
  gboolean ok = FALSE;
  const gchar* result = nullptr;
  g_variant_get(reply.get(), "(b&s)", &ok, &result);
  if (!ok) throw std::runtime_error(std::string("the shell's script failed: ") + result);
  return result;
}

void RealSession::EndEveryProcess() {
  for (int signal : {SIGTERM, SIGTERM, SIGKILL}) {
    for (const pid_t pid : Marked(mMarker)) ::kill(pid, signal);
    if (::Desktop::WaitUntil([&] { return Marked(mMarker).empty(); }, std::chrono::seconds(3))) {
      break;
    }
  }
  mCompanions.clear();
  mSession.reset();
  mPipeWire.reset();
  mBus.reset();
  mBusDaemon.reset();
  mSystemBusDaemon.reset();
  mServer.process.reset();
  if (Mutter()) {
    for (const auto& display : GnomeShell::XwaylandDisplays(SessionLog())) {
      GnomeShell::RemoveStaleDisplay(display);
    }
  } else if (Desktop().compositor != nullptr && !mServer.display.empty()) {
    GnomeShell::RemoveStaleDisplay(mServer.display);
  }
}

std::string RealSession::BusAddress() const {
  return "unix:path=" + (mRoot / "runtime" / "bus").string();
}

fs::path RealSession::Home() const {
  return mRoot / "home";
}

fs::path RealSession::ConfigHome() const {
  return mRoot / "config";
}

fs::path RealSession::DataHome() const {
  return mRoot / "data";
}

std::string RealSession::RunAsUser(const std::vector<std::string>& argv) const {
  return ::Desktop::Run(AsNobody(argv), mSessionEnvironment);
}

std::string RealSession::DoNotDisturb() const {
  try {
    return RunAsUser(Desktop().doNotDisturb);
  } catch (const std::exception&) {
    return "(none)";
  }
}

std::unique_ptr<::Desktop::Process> RealSession::StartAsUser(
    const std::vector<std::string>& argv, const fs::path& errors,
    const std::optional<fs::path>& output) const {
  // Plovix takes its lock in the temporary folder too: never in the machine's own.
  std::vector<std::string> environment = mSessionEnvironment;
  environment.push_back("TMPDIR=" + (mRoot / "tmp").string());
  return std::make_unique<::Desktop::Process>(AsNobody(argv), environment, output, errors);
}

fs::path RealSession::Provide(const fs::path& executable) const {
  // Plovix's desktop services module goes with it, found beside it as in a build.
  for (const fs::path& file : {executable, executable.parent_path() / "plovix-desktop.so"}) {
    if (file != executable && !fs::exists(file)) continue;
    // One already given stays: it may be running, and a running program's file cannot be written.
    const fs::path copy = mRoot / "bin" / file.filename();
    if (fs::exists(copy)) continue;
    fs::copy_file(file, copy);
    ::chown(copy.c_str(), kNobody, kNobody);
  }
  return mRoot / "bin" / executable.filename();
}

std::vector<::Desktop::XWindow> RealSession::ViewableWindows(const std::string& className) const {
  return ::Desktop::ViewableWindows(mToolEnvironment, className);
}

void RealSession::Screenshot(const fs::path& file) const {
  fs::create_directories(file.parent_path());
  // KWin gives its screen's picture only to programs that its desktop files allow.
  if (Desktop().compositor != nullptr) return;
  if (Desktop().wayland) {
    // Only the shell sees its whole screen; it writes the picture as the session's user.
    const fs::path shot = mRoot / "runtime" / "screenshot.png";
    GnomeShell::Screenshot(*mBus, shot);
    if (fs::exists(shot)) fs::copy_file(shot, file, fs::copy_options::overwrite_existing);
    return;
  }
  ::Desktop::Run({"import", "-window", "root", file.string()}, mToolEnvironment);
}

void RealSession::ScreenshotOf(int x, int y, int width, int height, const fs::path& file) const {
  fs::create_directories(file.parent_path());
  ::Desktop::Run({"import", "-window", "root", "-crop",
                  std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                      "+" + std::to_string(y),
                  "+repage", file.string()},
                 mToolEnvironment);
}

bool RealSession::RestartCompositor() {
  if (Desktop().compositor == nullptr) throw std::logic_error("no compositor to restart");
  mSession->Signal(SIGKILL);
  if (!mSession->WaitFor(std::chrono::seconds(10))) return false;
  if (!::Desktop::WaitUntil([&] { return !mBus->HasOwner(Desktop().compositor); })) return false;
  std::vector<std::string> command = Desktop().session;
  command.front() = Provide(command.front()).string();
  mSession = std::make_unique<::Desktop::Process>(AsNobody(command), mEnvironment,
                                                  mRoot / "session.log", mRoot / "session.log");
  return ::Desktop::WaitUntil(
      [&] { return mBus->HasOwner(Desktop().compositor) && ::Desktop::Listening(WaylandSocket()); },
      std::chrono::seconds(Desktop().startSeconds));
}

std::string RealSession::SessionLog() const {
  std::ifstream log(mRoot / "session.log");
  return std::string((std::istreambuf_iterator<char>(log)), {});
}

}  // namespace Sessions
