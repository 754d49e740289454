#pragma once

#include <functional>
#include <string>

namespace Platform {

// What a program says about one of its top-level windows, as the window system keeps it: bytes
// as the program wrote them, none when it wrote none; and how the window manager shows it.
struct WindowFacts {
  // WM_CLASS: the instance's name and the program's class.
  std::string instance;
  std::string className;
  // _NET_WM_NAME, or WM_NAME where the program gives only that.
  std::string title;
  // WM_WINDOW_ROLE: which of the program's windows this is.
  std::string role;
  // _NET_WM_STATE_FULLSCREEN among the window's states.
  bool fullScreen = false;
};

// What presentation mode makes of a window; each says more than the one before it.
enum class WindowVerdict {
  // Minimised by "Hide Active Apps".
  Other,
  // Left on the screen by "Hide Active Apps", but no presentation.
  KeptOnScreen,
  // A presentation: it switches presentation mode on by itself, and is left on the screen.
  Presentation,
};

// Judges a window by its facts.
using WindowJudge = std::function<WindowVerdict(const WindowFacts&)>;

}  // namespace Platform
