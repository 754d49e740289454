// A native window of a program of the session's own, as a slide show or an editor would show one:
// its Wayland app id and title are given, and it may start full screen. Each SIGUSR1 switches full
// screen on or off. Writes "shown TITLE" to standard output once the window is on the screen.
// Usage: plovix_wayland_test_window APP_ID TITLE [--full-screen]

#include <sys/socket.h>
#include <unistd.h>

#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The signal handler's end of a socket pair: the event loop hears of the signal at the other end.
int gSignalled = -1;

void OnSignal(int) {
  const char byte = 1;
  static_cast<void>(::write(gSignalled, &byte, 1));
}

class TestWindow : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), QColor(40, 90, 160));
  }
  void exposeEvent(QExposeEvent* event) override {
    QRasterWindow::exposeEvent(event);
    if (isExposed() && !mTold) {
      mTold = true;
      std::printf("shown %s\n", title().toUtf8().constData());
      std::fflush(stdout);
    }
  }

 private:
  bool mTold = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--full-screen") != 0)) {
    std::fprintf(stderr, "usage: plovix_wayland_test_window APP_ID TITLE [--full-screen]\n");
    return 2;
  }
  int channel[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return 1;
  gSignalled = channel[0];
  std::signal(SIGUSR1, OnSignal);

  QGuiApplication application(argc, argv);
  // Qt's Wayland platform gives this name to the compositor as the window's app id.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(argv[1]));
  TestWindow window;
  window.setTitle(QString::fromUtf8(argv[2]));
  window.resize(480, 320);
  // What the program wants, not what the compositor said last: a signal that comes before the
  // compositor has answered the last change still turns it the other way, and an answer to an
  // older request that arrives after a newer one is asked for again.
  bool fullScreen = argc == 4;
  const auto apply = [&] {
    if (fullScreen) {
      window.showFullScreen();
    } else {
      window.showNormal();
    }
  };
  apply();
  QObject::connect(&window, &QWindow::windowStateChanged, [&](Qt::WindowState state) {
    if ((state == Qt::WindowFullScreen) != fullScreen) apply();
  });

  QSocketNotifier signalled(channel[1], QSocketNotifier::Read);
  QObject::connect(&signalled, &QSocketNotifier::activated, [&] {
    char byte = 0;
    static_cast<void>(::read(channel[1], &byte, 1));
    fullScreen = !fullScreen;
    apply();
  });
  return QGuiApplication::exec();
}
