#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Desktop {

// A window of a private X server as xwininfo describes it; positions are on the screen.
struct XWindow {
  std::string id;
  std::string name;
  std::string className;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

// An X server on a display nobody uses, ended with its process; the folder of its files, if it
// has one, goes after it.
struct XServer {
  std::unique_ptr<Support::TemporaryFolder> folder;
  std::unique_ptr<Process> process;
  std::string display;
};

// One output (Xvfb), or the outputs of a graphics card that xrandr can turn on and mirror (see
// StartXServerWithOutputs).
enum class Outputs { One, Several };

// Starts an Xvfb with the environment and a screen size such as "1024x768x24", and options of
// the server's own (such as {"-extension", "RANDR"} for a server without it).
XServer StartXServer(const std::vector<std::string>& environment, const std::string& screen,
                     const std::vector<std::string>& options = {});
// Starts an Xorg with the dummy driver, whose RandR has sixteen outputs as a graphics card has
// connectors: DUMMY0 shows the screen at 1024x768, and xrandr can turn on the others (--addmode,
// then --same-as or --right-of). As the user nobody when the tests run as root, so that it
// never opens a console of the machine.
XServer StartXServerWithOutputs(const std::vector<std::string>& environment);

// Every window in the tree of the display that the environment's DISPLAY names; and those of a
// class that are on the screen.
std::vector<XWindow> AllWindows(const std::vector<std::string>& environment);
std::vector<XWindow> ViewableWindows(const std::vector<std::string>& environment,
                                     const std::string& className);

}  // namespace Desktop
