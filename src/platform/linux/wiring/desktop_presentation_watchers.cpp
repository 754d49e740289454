#include "platform/linux/wiring/desktop_presentation_watchers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <memory>

#include "platform/linux/presentation_watch/mutter_mirroring.h"
#include "platform/linux/presentation_watch/randr_mirroring.h"
#include "platform/linux/presentation_watch/x11_presentation_windows.h"
#include "platform/qt/qt_x11_events.h"

namespace Platform::Linux {

void WatchDesktopPresentations(PresentationWatchers& watchers, xcb_connection_t* x11,
                               const WindowJudge& judge, DebugLog& debugLog) {
  // Mirrored displays: where GNOME's display server (mutter) runs, on Wayland or on X11, it says
  // what it mirrors. RandR is read besides wherever there is an X server: Xwayland shows mutter's
  // mirror as two outputs on one area, which is the same presentation seen twice, and both start
  // and end together; a program that only holds mutter's name must not blind Plovix to RandR.
  // Asked of the bus, which answers at once, never of mutter.
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.interface() != nullptr &&
      bus.interface()->isServiceRegistered(MutterMirroring::kName).value()) {
    watchers.Add(std::make_unique<MutterMirroring>(bus, debugLog));
    debugLog.Write("Mirrored displays are read from GNOME's display configuration.");
  }
  if (x11 != nullptr) {
    watchers.Add(std::make_unique<Qt::QtX11Watcher<RandrMirroring>>(x11, debugLog));
    // A presentation program's window in full screen.
    watchers.Add(std::make_unique<Qt::QtX11Watcher<X11PresentationWindows>>(x11, judge, debugLog));
  }
}

}  // namespace Platform::Linux
