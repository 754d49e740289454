#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/process.h"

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

// An Xvfb server on a display nobody uses, ended with its process.
struct XServer {
  std::unique_ptr<Process> process;
  std::string display;
};

// Starts one with the environment and a screen size such as "1024x768x24".
XServer StartXServer(const std::vector<std::string>& environment, const std::string& screen);

// Every window in the tree of the display that the environment's DISPLAY names; and those of a
// class that are on the screen.
std::vector<XWindow> AllWindows(const std::vector<std::string>& environment);
std::vector<XWindow> ViewableWindows(const std::vector<std::string>& environment,
                                     const std::string& className);

}  // namespace Desktop
