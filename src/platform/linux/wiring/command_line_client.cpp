#include "platform/wiring/command_line_client.h"

#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>

#include "platform/linux/remote/dbus_remote.h"

namespace Platform {

namespace {

// The longest a command may take: the bus's own limit of 25 s for one call, and a little more. A
// bus that takes the connection and never answers would otherwise hold it for ever (QtDBus waits
// for the handshake without a limit).
constexpr unsigned kCommandLimitSeconds = 30;

// Whether the connection to the session bus has been made, or has failed: until then, a command
// that runs out of time has waited for the bus itself, not for Plovix.
volatile std::sig_atomic_t gBusConnected = 0;

// What GiveUp writes; set before the alarm is.
GiveUpLines gLines;

void GiveUp(int) {
  const std::string_view text = gBusConnected != 0 ? gLines.noAnswer : gLines.busSilent;
  static_cast<void>(::write(2, text.data(), text.size()));
  std::_Exit(1);
}

}  // namespace

int AskRunningPlovix(int& argc, char** argv, GiveUpLines lines,
                     const std::function<int(PlovixRemote& remote)>& ask) {
  gLines = lines;
  std::signal(SIGALRM, GiveUp);
  ::alarm(kCommandLimitSeconds);
  // QtDBus's connection and the wait for a start need an application object, not a display.
  QCoreApplication application(argc, argv);
  Linux::DBusRemote remote(Linux::DBusRemote::ThisProgram(), [] {
    const QDBusConnection bus = Linux::DBusRemote::UsersSessionBus();
    gBusConnected = 1;
    return bus;
  });
  // Ended here, with the answer written and flushed: QtDBus's thread, still reading the bus,
  // would otherwise meet Qt's types being taken down while the process ends, and say so on
  // standard error.
  std::_Exit(ask(remote));
}

}  // namespace Platform
