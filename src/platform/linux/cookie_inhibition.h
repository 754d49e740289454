#pragma once

#include <cstdint>
#include <optional>

#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// An inhibition that a session service holds for Plovix under a cookie: the notification server
// (KDE Plasma), the freedesktop ScreenSaver service (KDE, Xfce, MATE, Cinnamon and others) or
// GNOME's session manager. The service drops it by itself when Plovix's bus connection ends.
class CookieInhibition {
 public:
  struct Service {
    const char* name;
    const char* path;
    const char* release;  // the method that ends an inhibition: its spelling differs
  };

  // The notification server: popups held back.
  static CookieInhibition Notifications(const SessionBus& bus);
  // The freedesktop ScreenSaver service: idle blanking and locking.
  static CookieInhibition ScreenSaver(const SessionBus& bus);
  // GNOME's session manager: idle (blanking, locking) and suspend.
  static CookieInhibition GnomeSession(const SessionBus& bus);

  // Whether the inhibition is held now (asked for only where the service runs).
  bool Hold();
  void Release();
  bool Held() const { return mCookie.has_value(); }
  // Whether the service is on the bus now, whether or not it holds an inhibition for Plovix.
  bool ServiceRuns() const;

 private:
  CookieInhibition(const SessionBus& bus, Service service, GVariant* (*parameters)());

  const SessionBus& mBus;
  Service mService;
  GVariant* (*mParameters)();
  std::optional<std::uint32_t> mCookie;
};

}  // namespace Platform::Linux
