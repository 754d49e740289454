#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "platform/screen_keeper.h"

namespace Platform::Linux {

// Keeps the screen on through every mechanism the session has: the freedesktop ScreenSaver
// service, GNOME's session manager (MATE's and Cinnamon's too), Xfce's power manager, MATE's screen
// saver and logind; on X11 also the X server's own saver.
class LinuxScreenKeeper : public ScreenKeeper {
 public:
  // The X connection is Qt's own, or none on Wayland.
  explicit LinuxScreenKeeper(xcb_connection_t* x11);
  ~LinuxScreenKeeper() override;

  bool KeepOn() override;
  void Release() override;

 private:
  // GLib's headers stay out of Qt code that includes this one.
  struct Mechanisms;
  std::unique_ptr<Mechanisms> mMechanisms;
};

}  // namespace Platform::Linux
