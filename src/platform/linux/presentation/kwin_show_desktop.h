#pragma once

#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// The other windows out of the way where Plovix cannot reach them itself (Wayland): KWin shows
// the desktop, and stops showing it on Restore.
class KWinShowDesktop : public DesktopChange {
 public:
  explicit KWinShowDesktop(const SessionBus& bus) : mBus(bus) {}
  void Apply() override;
  void Restore() override;

 private:
  void ShowDesktop(bool show) const;

  const SessionBus& mBus;
  bool mApplied = false;
};

}  // namespace Platform::Linux
