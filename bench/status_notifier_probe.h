#pragma once

#include <cstddef>

#include "sessions/session_bus_client.h"
#include "status_notifier_watcher.h"
#include "tray_probe.h"

namespace Bench {

// A panel of StatusNotifierItems on a session with no XEmbed tray: the bench's own watcher, with
// the bench registered as its host, as a panel would be, so that Qt's tray icon takes it too. A
// program's icon is there once its item has registered and the item's menu gives its entries.
class StatusNotifierProbe : public TrayProbe {
 public:
  explicit StatusNotifierProbe(const Desktop::DesktopSession& session);

  const char* Name() const override { return "SNI"; }
  const Desktop::DesktopSession& Session() const override { return mSession; }
  void Expect() override;
  IconSeen WaitForIcon(pid_t pid, Clock::time_point deadline) override;

 private:
  const Desktop::DesktopSession& mSession;
  StatusNotifierWatcher mWatcher;
  Sessions::SessionBusClient mHost;
  std::size_t mRegistrationsBefore = 0;
};

}  // namespace Bench
