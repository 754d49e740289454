#include "sessions/gnome_shell.h"

#include <signal.h>

#include <fstream>
#include <regex>
#include <stdexcept>

#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Sessions::GnomeShell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProbe = "plovix-probe@tests.plovix.app";
constexpr const char* kWindowsExtension = "windows@plovix.app";

constexpr const char* kProbeMetadata = R"({
  "uuid": "plovix-probe@tests.plovix.app",
  "name": "Plovix test probe",
  "description": "Lets Plovix's tests ask the shell what it shows",
  "shell-version": ["43"]
}
)";

constexpr const char* kProbeScript = R"(const Main = imports.ui.main;

let startupHandler = 0;

function init() {}

function showDesktop() {
    Main.overview.hide();
}

function enable() {
    global.context.unsafe_mode = true;
    if (Main.layoutManager._startingUp)
        startupHandler = Main.layoutManager.connect('startup-complete', showDesktop);
    else
        showDesktop();
}

function disable() {
    if (startupHandler)
        Main.layoutManager.disconnect(startupHandler);
    startupHandler = 0;
    global.context.unsafe_mode = false;
}
)";

// The shell as gnome-session starts it: the display server, which tells it when it is up.
constexpr const char* kShellEntry = R"([Desktop Entry]
Type=Application
Name=GNOME Shell (headless)
Exec=gnome-shell --headless --wayland --virtual-monitor 1280x800 --wayland-display=wayland-plovix
X-GNOME-Autostart-Phase=DisplayServer
X-GNOME-Autostart-Notify=true
X-GNOME-AutoRestart=false
)";

// gsd-power is left out: it ends without UPower, which the tests' system bus does not have.
constexpr const char* kSession = R"([GNOME Session]
Name=Plovix tests
RequiredComponents=plovix-gnome-shell;org.gnome.SettingsDaemon.ScreensaverProxy;
)";

}  // namespace

std::vector<std::string> SessionManager() {
  return {"/usr/libexec/gnome-session-binary", "--builtin", "--session=plovix-tests"};
}

void InstallSession(const fs::path& configHome, const fs::path& dataHome,
                    const fs::path& autostart) {
  fs::create_directories(configHome / "gnome-session" / "sessions");
  Support::WriteFile(configHome / "gnome-session" / "sessions" / "plovix-tests.session", kSession);
  fs::create_directories(dataHome / "applications");
  Support::WriteFile(dataHome / "applications" / "plovix-gnome-shell.desktop", kShellEntry);
  // gnome-session finds a required component among the applications as well.
  fs::copy_file("/etc/xdg/autostart/org.gnome.SettingsDaemon.ScreensaverProxy.desktop",
                dataHome / "applications" / "org.gnome.SettingsDaemon.ScreensaverProxy.desktop",
                fs::copy_options::overwrite_existing);
  fs::create_directories(autostart);
}

void InstallProbe(const fs::path& dataHome) {
  const fs::path folder = dataHome / "gnome-shell" / "extensions" / kProbe;
  fs::create_directories(folder);
  Support::WriteFile(folder / "metadata.json", kProbeMetadata);
  Support::WriteFile(folder / "extension.js", kProbeScript);
}

void InstallWindowsExtension(const fs::path& dataHome) {
  ::Desktop::Run({PLOVIX_GNOME_SHELL_EXTENSION_TOOL, "43",
                  (dataHome / "gnome-shell" / "extensions" / kWindowsExtension).string()},
                 {"PATH=/usr/bin:/bin"});
}

std::vector<std::string> EnabledExtensions(bool appIndicator, bool windowsExtension = false) {
  return {"gsettings", "set", "org.gnome.shell", "enabled-extensions",
          std::string("[") + (appIndicator ? "'ubuntu-appindicators@ubuntu.com', " : "") +
              (windowsExtension ? std::string("'") + kWindowsExtension + "', " : "") +
              "'ding@rastersoft.com', '" + kProbe + "']"};
}

std::vector<std::vector<std::string>> Settings(bool appIndicator, bool windowsExtension) {
  return {EnabledExtensions(appIndicator, windowsExtension),
          {"gsettings", "set", "org.gnome.shell", "welcome-dialog-last-shown-version", "'999'"},
          {"gsettings", "set", "org.gnome.desktop.interface", "enable-hot-corners", "false"}};
}

std::vector<std::string> EnableAppIndicator() {
  return EnabledExtensions(true);
}

void Screenshot(const SessionBusClient& bus, const fs::path& file) {
  bus.Call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
           "org.gnome.Shell.Screenshot", "Screenshot",
           g_variant_new("(bbs)", FALSE, FALSE, file.c_str()), nullptr);
}

std::vector<std::string> XwaylandDisplays(const std::string& log) {
  static const std::regex kLine("Using public X11 display (:[0-9]+), \\(using (:[0-9]+)");
  // A session started again appends to the log of the one before: the last displays are its own.
  std::vector<std::string> displays;
  for (auto line = std::sregex_iterator(log.begin(), log.end(), kLine);
       line != std::sregex_iterator(); ++line) {
    displays = {(*line)[1].str(), (*line)[2].str()};
  }
  return displays;
}

void RemoveStaleDisplay(const std::string& display) {
  const std::string number = display.substr(1);
  const fs::path lock = "/tmp/.X" + number + "-lock";
  std::ifstream file(lock);
  long pid = 0;
  if (!(file >> pid)) return;
  if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) return;
  std::error_code ignored;
  fs::remove(lock, ignored);
  fs::remove("/tmp/.X11-unix/X" + number, ignored);
}

}  // namespace Sessions::GnomeShell
