#pragma once

#include "platform/linux/cookie_inhibition.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// Do Not Disturb through the notification server's inhibitions (KDE Plasma): held while applied,
// released on Restore. The server ends it by itself when Plovix exits.
class NotificationInhibition : public DesktopChange {
 public:
  explicit NotificationInhibition(const SessionBus& bus)
      : mBus(bus), mInhibition(CookieInhibition::Notifications(bus)) {}
  void Apply() override;
  void Restore() override;

 private:
  bool ServerCanInhibit() const;

  const SessionBus& mBus;
  CookieInhibition mInhibition;
};

}  // namespace Platform::Linux
