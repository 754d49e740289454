#pragma once

#include <xcb/xcb.h>

namespace Platform::Linux {

// The X server's own screen saver and display power management, suspended through the
// XScreenSaver extension on Plovix's X connection: for a plain X11 session without a screen saver
// service. The X server ends the suspension by itself when the connection closes.
class X11ScreenSaverSuspension {
 public:
  // Without a connection (Wayland), there is nothing to suspend.
  explicit X11ScreenSaverSuspension(xcb_connection_t* connection) : mConnection(connection) {}

  bool Hold();
  void Release();

 private:
  bool Suspend(bool suspend);

  xcb_connection_t* mConnection;
  bool mHeld = false;
};

}  // namespace Platform::Linux
