#pragma once

#include <functional>
#include <string>

namespace Platform {

// What a program says about one of its top-level windows, as the window system keeps it: bytes
// as the program wrote them, none when it wrote none.
struct WindowFacts {
  // WM_CLASS: the instance's name and the program's class.
  std::string instance;
  std::string className;
  // _NET_WM_NAME, or WM_NAME where the program gives only that.
  std::string title;
  // WM_WINDOW_ROLE: which of the program's windows this is.
  std::string role;
};

// Whether a window with these facts is a presentation while it is full screen.
using PresentationWindowTest = std::function<bool(const WindowFacts&)>;

}  // namespace Platform
