#include "platform/linux/wiring/bus_remote_control.h"

#include <QTimer>

namespace Platform::Linux {

void BusRemoteControl::Serve() {
  // Once the menu is there, so that whoever waits for the name may ask at once; from the event
  // loop, so that asking the bus for the name costs the icon no time.
  QTimer::singleShot(0, [this] {
    mService = std::make_unique<PresentationService>(QDBusConnection::sessionBus(),
                                                     mEntries.request, mEntries.mode, mDebugLog);
    // Nothing of this run is on the desktop while the mode is off: all the journal holds is left
    // over from an earlier one.
    if (mService->Serving() && mRestoreLeftovers && !mEntries.mode()) mRestoreLeftovers();
  });
}

void BusRemoteControl::ModeChanged(bool on) {
  if (mService) mService->ModeChanged(on);
}

}  // namespace Platform::Linux
