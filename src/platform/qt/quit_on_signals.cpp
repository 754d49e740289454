#include "platform/qt/quit_on_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <csignal>

namespace Platform::Qt {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gReceived = 0;

// Only async-signal-safe work here: the event loop does the rest.
void OnSignal(int signal) {
  const int savedErrno = errno;
  gReceived = 1;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  errno = savedErrno;
}

// Neither end goes to a program Plovix starts, and the handler's write never blocks. macOS has no
// SOCK_CLOEXEC or SOCK_NONBLOCK; this runs before Plovix starts any program.
bool MakeSocketPair(int (&ends)[2]) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return false;
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  return true;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
  if (!MakeSocketPair(gPipe)) return;
  SetHandler(OnSignal);
}

void QuitOnSignals::QuitEventLoop() {
  if (gPipe[0] < 0) return;
  mNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [] {
    char byte;
    while (::read(gPipe[0], &byte, 1) > 0) {
    }
    QCoreApplication::exit(0);
  });
}

bool QuitOnSignals::Received() const {
  return gReceived != 0;
}

QuitOnSignals::~QuitOnSignals() {
  SetHandler(SIG_IGN);
  mNotifier.reset();
  if (gPipe[0] >= 0) {
    ::close(gPipe[0]);
    ::close(gPipe[1]);
  }
}

}  // namespace Platform::Qt
