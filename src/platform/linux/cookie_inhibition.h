#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// An inhibition that a session service holds for Plovix under a cookie: the notification server
// (KDE Plasma), the freedesktop ScreenSaver service (KDE, Cinnamon, GNOME and others), GNOME's
// session manager (also MATE's and Cinnamon's), Xfce's power manager or MATE's screen saver. The
// service drops it by itself when Plovix's bus connection ends.
//
// Hold waits for the service's answer at most the bus's moment. An answer that comes later is
// still taken, as the thread's main loop goes round: kept while the inhibition is wanted,
// released at once otherwise, so that no inhibition outlives the mode.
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

  // An inhibition held is released; one still to come is released when it comes.
  ~CookieInhibition();
  CookieInhibition(const CookieInhibition&) = delete;
  CookieInhibition& operator=(const CookieInhibition&) = delete;

  // Whether the inhibition is held now, or asked for and its answer still to come (asked for only
  // where the service runs). While an answer is still to come nothing more is asked for.
  bool Hold();
  // Ends the inhibition, or the one still to come as soon as it comes.
  void Release();
  bool Held() const;
  // Whether an answer to the request for the inhibition is still to come.
  bool Asked() const;

 private:
  struct Request;

  CookieInhibition(const SessionBus& bus, Service service, GVariant* (*parameters)());
  void Ask(GDBusConnection* connection);
  static void Answered(GObject* connection, GAsyncResult* result, gpointer request);

  const SessionBus& mBus;
  GVariant* (*mParameters)();
  // Shared with a call in flight, which may outlive this object.
  std::shared_ptr<Request> mRequest;
};

}  // namespace Platform::Linux
