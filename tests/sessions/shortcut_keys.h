#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace Sessions {

// Ctrl+Alt+P pressed through the X server's test extension (xdotool), as a keyboard would, while a
// window of the test's own holds the keyboard focus: a key that reaches that window was taken by
// no client's grab; a grab that takes it takes the focus from the window for that time.
class ShortcutKeys {
 public:
  ShortcutKeys(const std::string& display, std::vector<std::string> toolEnvironment);
  ~ShortcutKeys();
  ShortcutKeys(const ShortcutKeys&) = delete;
  ShortcutKeys& operator=(const ShortcutKeys&) = delete;

  // Taken: a grab took the shortcut. Passed: it reached the window, so nothing ran. Lost: the focus
  // went elsewhere, or the plain key pressed after it came first: what the shortcut did is unknown.
  enum class Outcome { Taken, Passed, Lost };
  Outcome Press();

 private:
  xcb_keycode_t Keycode(xcb_keysym_t keysym) const;
  bool Focused();

  std::vector<std::string> mToolEnvironment;
  xcb_connection_t* mConnection;
  xcb_window_t mWindow = XCB_NONE;
  xcb_keycode_t mShortcutKey = 0;
  xcb_keycode_t mMarkerKey = 0;
};

}  // namespace Sessions
