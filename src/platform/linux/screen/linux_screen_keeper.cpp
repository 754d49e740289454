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
        powerManagement(CookieInhibition::PowerManagement(bus)),
        mateScreenSaver(CookieInhibition::MateScreenSaver(bus)),
        x11Server(x11) {}

  SessionBus bus;
  CookieInhibition screenSaver;
  CookieInhibition gnomeSession;
  CookieInhibition powerManagement;
  CookieInhibition mateScreenSaver;
  LogindInhibition logind;
  X11ScreenSaverSuspension x11Server;
};

LinuxScreenKeeper::LinuxScreenKeeper(xcb_connection_t* x11)
    : mMechanisms(std::make_unique<Mechanisms>(x11)) {}

LinuxScreenKeeper::~LinuxScreenKeeper() = default;

bool LinuxScreenKeeper::KeepOn() {
  Mechanisms& m = *mMechanisms;
  // The X server's own saver, which none of the services stops and most X11 desktops leave at the
  // server's ten minutes (Xfce, MATE, Cinnamon): it would blank the screen in the middle of a talk.
  // First, as it answers at once, while each service may take up to half a second.
  const bool x11 = m.x11Server.Hold();
  // Every service that is there: each desktop listens to its own.
  const bool screenSaver = m.screenSaver.Hold();
  const bool gnomeSession = m.gnomeSession.Hold();
  const bool powerManagement = m.powerManagement.Hold();
  const bool mateScreenSaver = m.mateScreenSaver.Hold();
  const bool logind = m.logind.Hold();
  return screenSaver || gnomeSession || powerManagement || mateScreenSaver || logind || x11;
}

void LinuxScreenKeeper::Release() {
  Mechanisms& m = *mMechanisms;
  m.screenSaver.Release();
  m.gnomeSession.Release();
  m.powerManagement.Release();
  m.mateScreenSaver.Release();
  m.logind.Release();
  m.x11Server.Release();
}

}  // namespace Platform::Linux
