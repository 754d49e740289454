// A native window of a program of the session's own, as a slide show or an editor would show one:
// its Wayland app id and title are given, and it may start full screen. Each SIGUSR1 switches full
// screen on or off. With --windows=N it shows N such windows of one title instead, as a program
// with many documents open would. Writes "shown TITLE" to standard output once every window is on
// the screen.
// Usage: plovix_wayland_test_window APP_ID TITLE [--full-screen | --windows=N]

#include <sys/socket.h>
#include <unistd.h>

#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The signal handler's end of a socket pair: the event loop hears of the signal at the other end.
int gSignalled = -1;

void OnSignal(int) {
  const char byte = 1;
  static_cast<void>(::write(gSignalled, &byte, 1));
}

// How many windows are still to come on the screen.
int gUnshown = 1;

class TestWindow : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), QColor(40, 90, 160));
  }
  void exposeEvent(QExposeEvent* event) override {
    QRasterWindow::exposeEvent(event);
    if (isExposed() && !mTold) {
      mTold = true;
      if (--gUnshown > 0) return;
      std::printf("shown %s\n", title().toUtf8().constData());
      std::fflush(stdout);
    }
  }

 private:
  bool mTold = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool startFullScreen = argc == 4 && std::strcmp(argv[3], "--full-screen") == 0;
  const bool several = argc == 4 && std::strncmp(argv[3], "--windows=", 10) == 0;
  const int count = several ? std::atoi(argv[3] + 10) : 1;
  if (argc < 3 || argc > 4 || (argc == 4 && !startFullScreen && !several) || count < 1) {
    std::fprintf(stderr,
                 "usage: plovix_wayland_test_window APP_ID TITLE [--full-screen | --windows=N]\n");
    return 2;
  }
  gUnshown = count;
  int channel[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return 1;
  gSignalled = channel[0];
  std::signal(SIGUSR1, OnSignal);

  QGuiApplication application(argc, argv);
  // Qt's Wayland platform gives this name to the compositor as the window's app id.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(argv[1]));
  TestWindow window;
  std::vector<std::unique_ptr<TestWindow>> others;
  for (int i = 1; i < count; ++i) others.push_back(std::make_unique<TestWindow>());
  window.setTitle(QString::fromUtf8(argv[2]));
  window.resize(480, 320);
  // What the program wants, not what the compositor said last: a signal that comes before the
  // compositor has answered the last change still turns it the other way, and an answer to an
  // older request that arrives after a newer one is asked for again.
  bool fullScreen = startFullScreen;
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
  for (const auto& other : others) {
    other->setTitle(window.title());
    other->resize(window.size());
    other->show();
  }

  QSocketNotifier signalled(channel[1], QSocketNotifier::Read);
  QObject::connect(&signalled, &QSocketNotifier::activated, [&] {
    char byte = 0;
    static_cast<void>(::read(channel[1], &byte, 1));
    fullScreen = !fullScreen;
    apply();
  });
  return QGuiApplication::exec();
}
