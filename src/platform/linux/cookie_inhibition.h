#pragma once

#include <cstdint>
#include <optional>

#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// An inhibition that a session service holds for Plovix under a cookie: the notification server
// (KDE Plasma), the freedesktop ScreenSaver service (KDE, Cinnamon, GNOME and others), GNOME's
// session manager (also MATE's and Cinnamon's), Xfce's power manager or MATE's screen saver. The
// service drops it by itself when Plovix's bus connection ends.
class CookieInhibition {
 public:
  struct Service {
    const char* name;
    const char* path;
    const char* interface;
    const char* release;  // the method that ends an inhibition: its spelling differs
  };

  // The notification server: popups held back.
  static CookieInhibition Notifications(const SessionBus& bus);
  // The freedesktop ScreenSaver service: idle blanking and locking.
  static CookieInhibition ScreenSaver(const SessionBus& bus);
  // GNOME's session manager: idle (blanking, locking) and suspend.
  static CookieInhibition GnomeSession(const SessionBus& bus);
  // Xfce's power manager: blanking, display power saving and suspend. It does not own the
  // freedesktop ScreenSaver name.
  static CookieInhibition PowerManagement(const SessionBus& bus);
  // MATE's screen saver, which owns only a name of its own.
  static CookieInhibition MateScreenSaver(const SessionBus& bus);

  // Whether the inhibition is held now (asked for only where the service runs).
  bool Hold();
  void Release();
  bool Held() const { return mCookie.has_value(); }

 private:
  CookieInhibition(const SessionBus& bus, Service service, GVariant* (*parameters)());

  const SessionBus& mBus;
  Service mService;
  GVariant* (*mParameters)();
  std::optional<std::uint32_t> mCookie;
};

}  // namespace Platform::Linux
