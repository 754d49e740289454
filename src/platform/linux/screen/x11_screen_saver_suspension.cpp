/*
 * Turns the X server's screen saver off and on through the XScreenSaver extension's Suspend
 * request, remembering whether it is held, so that a repeated Hold or Release does nothing.
 */
#include "platform/linux/screen/x11_screen_saver_suspension.h"

#include <xcb/screensaver.h>

#include <cstdlib>

namespace Platform::Linux {

bool X11ScreenSaverSuspension::Suspend(bool suspend) {
  if (mConnection == nullptr || xcb_connection_has_error(mConnection) != 0) return false;
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(mConnection, &xcb_screensaver_id);
  if (extension == nullptr || extension->present == 0) return false;
  // The request is checked, so the server's error is waited for and a refused suspend gives false.
  xcb_generic_error_t* error =
      xcb_request_check(mConnection, xcb_screensaver_suspend_checked(mConnection, suspend ? 1 : 0));
  std::free(error);
  return error == nullptr;
}

bool X11ScreenSaverSuspension::Hold() {
  if (!mHeld) mHeld = Suspend(true);
  return mHeld;
}

void X11ScreenSaverSuspension::Release() {
  if (!mHeld) return;
  Suspend(false);
  mHeld = false;
}

}  // namespace Platform::Linux
