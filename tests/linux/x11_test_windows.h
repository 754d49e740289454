#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

namespace Support {

// Client windows a test makes on an X server, and what the window manager did with them.
class X11TestWindows {
 public:
  explicit X11TestWindows(const std::string& display);
  ~X11TestWindows();
  X11TestWindows(const X11TestWindows&) = delete;
  X11TestWindows& operator=(const X11TestWindows&) = delete;

  xcb_connection_t* Connection() const { return mConnection; }

  // A top-level window with that WM_CLASS (instance and class alike), mapped unless told not to
  // (a window its client never showed).
  xcb_window_t Create(const std::string& wmClass, bool mapped = true);
  // A shown top-level window whose WM_CLASS property holds exactly these bytes, or none at all.
  xcb_window_t CreateWithClassProperty(const std::optional<std::string>& property);
  // A shown top-level window as a presentation program makes one; in full screen from the start
  // if told, as a client asks for it before it shows its window.
  struct Described {
    std::string instance;
    std::string className;
    std::string title;
    std::string role;
    bool fullScreen = false;
  };
  xcb_window_t CreateDescribed(const Described& described);
  // Asks the window manager to put the window in full screen or out of it, as its client would.
  void SetFullScreen(xcb_window_t window, bool fullScreen);
  // Sets a property to exactly these bytes, of any type and format, as any client may.
  void SetProperty(xcb_window_t window, const char* name, const char* type, std::uint8_t format,
                   const std::string& bytes);
  void Destroy(xcb_window_t window);
  // Asks the window manager to minimise the window, as a user would; and to show it again.
  void Minimise(xcb_window_t window);
  void Show(xcb_window_t window);
  // Asks the window manager to show the desktop, hiding the windows, as its "show desktop" does.
  void ShowDesktop();
  // Returns true once the window manager has handled every request sent on this connection so
  // far: it handles them in order, so once it has minimised a window asked after them, it has
  // seen them all. The spare window is shown again afterwards; a presentation's window is one
  // that presentation mode leaves alone.
  bool AwaitWindowManager(xcb_window_t spare);
  // The ICCCM state: 1 normal, 3 iconic, 0 none yet.
  std::uint32_t State(xcb_window_t window);
  bool Managed(xcb_window_t window);
  // Whether the window manager shows the window full screen (its _NET_WM_STATE says so).
  bool FullScreen(xcb_window_t window);
  xcb_atom_t Atom(const char* name);

 private:
  xcb_window_t Make(const std::optional<std::string>& classProperty, const std::string& name,
                    bool mapped);

  xcb_connection_t* mConnection;
  xcb_screen_t* mScreen = nullptr;
};

}  // namespace Support
