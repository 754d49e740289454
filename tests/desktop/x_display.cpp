#include "desktop/x_display.h"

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

}  // namespace

XServer StartXServer(const std::vector<std::string>& environment, const std::string& screen) {
  // A display number nobody uses; a server that lost the race for it ends by itself.
  for (int number = 90; number < 190; ++number) {
    if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
        fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
      continue;
    }
    const std::string display = ":" + std::to_string(number);
    auto server =
        std::make_unique<Process>(std::vector<std::string>{"Xvfb", display, "-screen", "0", screen,
                                                           "-nolisten", "tcp", "-noreset"},
                                  environment);
    std::vector<std::string> withDisplay = environment;
    withDisplay.push_back("DISPLAY=" + display);
    const bool up = WaitUntil([&] {
      if (!server->Running()) return true;
      try {
        Run({"xdpyinfo"}, withDisplay);
        return true;
      } catch (const std::exception&) {
        return false;
      }
    });
    // Under load the server that lost the race may still run while the display answers: the
    // display is this one's only if its lock names it.
    if (!up || !server->Running() || LockHolder(number) != server->Pid()) continue;
    return {std::move(server), display};
  }
  throw std::runtime_error("no free X display");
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
