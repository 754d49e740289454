// Start-up, memory, threads and idle cost of Plovix against the floor (a minimal Qt tray program)
// on both kinds of tray, an XEmbed tray and a panel of StatusNotifierItems, and the wall time of
// the Linux presentation actions (also with 300 windows open), all on private virtual desktops.
// Usage: plovix_desktop_bench RUNS IDLE_SECONDS

#include <cstdlib>
#include <iostream>

#include "action_timings.h"
#include "desktop/desktop_session.h"
#include "figures_table.h"
#include "status_notifier_probe.h"
#include "tray_figures.h"
#include "xembed_tray_probe.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
  try {
    Desktop::DesktopSession xembedDesktop;
    std::vector<Bench::TrayFigures> trays;
    {
      // No XEmbed tray here: Qt would take it before a StatusNotifierWatcher.
      const Desktop::DesktopSession statusNotifierDesktop(Desktop::DesktopSession::Tray::Later);
      Bench::XEmbedTrayProbe xembed(xembedDesktop);
      Bench::StatusNotifierProbe statusNotifier(statusNotifierDesktop);
      trays = Bench::MeasureTrays({&xembed, &statusNotifier}, {PLOVIX_EXECUTABLE},
                                  {PLOVIX_FLOOR, PLOVIX_FLOOR_ICON}, runs, idleSeconds);
    }
    const Bench::ActionTimings actions = Bench::MeasureActions(xembedDesktop, runs);
    Bench::PrintFigures(std::cout, trays, actions, runs, idleSeconds);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "plovix_desktop_bench: " << error.what() << "\n";
    return 1;
  }
}
