#include "desktop/x_display.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "desktop/desktop_session.h"

namespace Desktop {

namespace fs = std::filesystem;

namespace {

// The process that holds the display: the X server writes its process id into the lock file.
pid_t LockHolder(int number) {
  std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
  pid_t pid = -1;
  lock >> pid;
  return pid;
}

// Starts the server that the command makes for a display (":90"), on a display nobody uses.
XServer StartOnFreeDisplay(
    const std::vector<std::string>& environment,
    const std::function<std::vector<std::string>(const std::string& display)>& command) {
  // A display number nobody uses; a server that lost the race for it ends by itself.
  for (int number = 90; number < 190; ++number) {
    if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
        fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
      continue;
    }
    const std::string display = ":" + std::to_string(number);
    auto server = std::make_unique<Process>(command(display), environment);
    std::vector<std::string> withDisplay = environment;
    withDisplay.push_back("DISPLAY=" + display);
    const bool up = WaitUntil(
        [&] {
          if (!server->Running()) return true;
          try {
            Run({"xdpyinfo"}, withDisplay);
            return true;
          } catch (const std::exception&) {
            return false;
          }
        },
        std::chrono::seconds(30));
    // Under load the server that lost the race may still run while the display answers: the
    // display is this one's only if its lock names it.
    if (!up || !server->Running() || LockHolder(number) != server->Pid()) continue;
    return {nullptr, std::move(server), display};
  }
  throw std::runtime_error("no free X display");
}

// No input devices: the tests' input comes through XTEST.
constexpr const char* kDummyConfiguration = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
  EndSubSection
EndSection
)";

}  // namespace

XServer StartXServer(const std::vector<std::string>& environment, const std::string& screen,
                     const std::vector<std::string>& options) {
  return StartOnFreeDisplay(environment, [&](const std::string& display) {
    std::vector<std::string> command{"Xvfb", display,     "-screen", "0",
                                     screen, "-nolisten", "tcp",     "-noreset"};
    command.insert(command.end(), options.begin(), options.end());
    return command;
  });
}

XServer StartXServerWithOutputs(const std::vector<std::string>& environment) {
  auto folder = std::make_unique<Support::TemporaryFolder>();
  const fs::path configuration = folder->Path() / "xorg.conf";
  Support::WriteFile(configuration, kDummyConfiguration);
  // An empty folder of snippets instead of the machine's own.
  fs::create_directories(folder->Path() / "xorg.conf.d");
  fs::permissions(folder->Path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  std::vector<std::string> asUser;
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    if (::chown(folder->Path().c_str(), kNobody, kNobody) != 0) {
      throw std::runtime_error("cannot give the X server's folder to nobody");
    }
    asUser = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  XServer server = StartOnFreeDisplay(environment, [&](const std::string& display) {
    std::vector<std::string> command = asUser;
    command.insert(command.end(), {"/usr/lib/xorg/Xorg", display, "-config", configuration.string(),
                                   "-configdir", (folder->Path() / "xorg.conf.d").string(),
                                   "-logfile", (folder->Path() / "Xorg.log").string(), "-nolisten",
                                   "tcp", "-noreset", "-novtswitch", "-sharevts", "-keeptty"});
    return command;
  });
  server.folder = std::move(folder);
  return server;
}

std::vector<XWindow> AllWindows(const std::vector<std::string>& environment) {
  static const std::regex kLine(
      R"re(^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((?:"([^"]*)" "([^"]*)")?\)\s+)re"
      R"re((\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+))re");
  std::vector<XWindow> windows;
  // A window that goes while xwininfo walks the tree makes it fail: the walk is tried again.
  std::string tree;
  for (int attempt = 0;; ++attempt) {
    try {
      tree = Run({"xwininfo", "-root", "-tree"}, environment);
      break;
    } catch (const std::exception&) {
      if (attempt == 4) throw;
    }
  }
  std::istringstream lines(tree);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (!std::regex_search(line, match, kLine)) continue;
    XWindow window;
    window.id = match[1];
    window.name = match[2];
    window.className = match[4];
    window.width = std::stoi(match[5]);
    window.height = std::stoi(match[6]);
    window.x = std::stoi(match[9]);
    window.y = std::stoi(match[10]);
    windows.push_back(window);
  }
  return windows;
}

std::vector<XWindow> ViewableWindows(const std::vector<std::string>& environment,
                                     const std::string& className) {
  std::vector<XWindow> viewable;
  for (XWindow window : AllWindows(environment)) {
    if (window.className != className) continue;
    try {
      const std::string info = Run({"xwininfo", "-id", window.id}, environment);
      window.viewable = info.find("Map State: IsViewable") != std::string::npos;
    } catch (const std::exception&) {
      continue;  // gone meanwhile
    }
    if (window.viewable) viewable.push_back(window);
  }
  return viewable;
}

}  // namespace Desktop
