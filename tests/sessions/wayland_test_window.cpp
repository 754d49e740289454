/*
 * Starts a native Wayland test window program as the session's user and lets a test wait for it
 * and switch its full screen. Both public constructors turn their flag or count into one
 * command-line option for the private constructor. That constructor runs the program under env
 * with Qt's Wayland platform and sends its standard output to a file in the session's home. Shown
 * looks in that file for the program's "shown TITLE" line, and ToggleFullScreen sends SIGUSR1.
 */
#include "sessions/wayland_test_window.h"

#include <signal.h>

#include "support/temporary_folder.h"

namespace Sessions {

namespace fs = std::filesystem;

// An empty option here means that no extra argument is passed.
WaylandTestWindow::WaylandTestWindow(const RealSession& session, std::string appId,
                                     std::string title, bool fullScreen)
    : WaylandTestWindow(session, std::move(appId), std::move(title),
                        std::string(fullScreen ? "--full-screen" : "")) {}

// For example, a count of 100 becomes "--windows=100".
WaylandTestWindow::WaylandTestWindow(const RealSession& session, std::string appId,
                                     std::string title, int count)
    : WaylandTestWindow(session, std::move(appId), std::move(title),
                        "--windows=" + std::to_string(count)) {}

WaylandTestWindow::WaylandTestWindow(const RealSession& session, std::string appId,
                                     std::string title, const std::string& option)
    : mAppId(std::move(appId)), mTitle(std::move(title)) {
  const fs::path program = session.Provide(PLOVIX_WAYLAND_TEST_WINDOW);
  // The output and log file names come from the app id, so windows with different app ids write to
  // separate files.
  const std::string name = mAppId + ".window";
  mOutput = session.Home() / (name + ".out");
  // On GNOME, whose session's Qt programs go to Xwayland, too: a native Wayland window.
  std::vector<std::string> argv{"env", "QT_QPA_PLATFORM=wayland", program.string(), mAppId, mTitle};
  if (!option.empty()) argv.push_back(option);
  mProcess = session.StartAsUser(argv, session.Home() / (name + ".log"), mOutput);
}

bool WaylandTestWindow::Shown() const {
  // The output file may not exist just after the start, so its existence is checked before it is
  // read.
  return fs::exists(mOutput) &&
         Support::ReadFile(mOutput).find("shown " + mTitle + "\n") != std::string::npos;
}

void WaylandTestWindow::ToggleFullScreen() const {
  mProcess->Signal(SIGUSR1);
}

}  // namespace Sessions
