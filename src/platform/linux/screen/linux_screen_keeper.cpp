#include "platform/linux/screen/linux_screen_keeper.h"

#include "platform/linux/cookie_inhibition.h"
#include "platform/linux/screen/logind_inhibition.h"
#include "platform/linux/screen/x11_screen_saver_suspension.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {

struct LinuxScreenKeeper::Mechanisms {
  explicit Mechanisms(xcb_connection_t* x11)
      : screenSaver(CookieInhibition::ScreenSaver(bus)),
        gnomeSession(CookieInhibition::GnomeSession(bus)),
        x11Server(x11) {}

  SessionBus bus;
  CookieInhibition screenSaver;
  CookieInhibition gnomeSession;
  LogindInhibition logind;
  X11ScreenSaverSuspension x11Server;
};

LinuxScreenKeeper::LinuxScreenKeeper(xcb_connection_t* x11)
    : mMechanisms(std::make_unique<Mechanisms>(x11)) {}

LinuxScreenKeeper::~LinuxScreenKeeper() = default;

bool LinuxScreenKeeper::KeepOn() {
  Mechanisms& m = *mMechanisms;
  // Every service that is there: each desktop listens to its own.
  const bool screenSaver = m.screenSaver.Hold();
  const bool gnomeSession = m.gnomeSession.Hold();
  const bool logind = m.logind.Hold();
  // logind's idle lock does not stop the X server from blanking the screen. Where a screen saver
  // service runs, the X server's saver is the desktop's to set: a service that did not answer in
  // time may hold the inhibition all the same.
  const bool serviceRuns =
      screenSaver || gnomeSession || m.screenSaver.ServiceRuns() || m.gnomeSession.ServiceRuns();
  const bool x11 = !serviceRuns && m.x11Server.Hold();
  return screenSaver || gnomeSession || logind || x11;
}

void LinuxScreenKeeper::Release() {
  Mechanisms& m = *mMechanisms;
  m.screenSaver.Release();
  m.gnomeSession.Release();
  m.logind.Release();
  m.x11Server.Release();
}

}  // namespace Platform::Linux
