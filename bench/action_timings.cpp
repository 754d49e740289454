/*
 * Times the Linux script engine's presentation actions on the given X11 session. The first phase
 * runs the three actions together, switched on and then off, with three test windows open. The
 * second phase runs the hide-apps action alone once 297 more windows exist. Each pass is timed
 * only around the engine calls, and every pause falls outside the timing. The process takes on the
 * session's environment before any window is made. The engine writes into a journal and a log that
 * exist only for this call.
 */
#include "action_timings.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "linux/test_journal.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/presentation/linux_script_engine.h"

namespace Bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kManyWindows = 300;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

ActionTimings MeasureActions(const Desktop::DesktopSession& session, int runs) {
  // putenv keeps the pointer it is given instead of copying the string, so each variable gets its
  // own heap copy that lives for the rest of the process.
  for (const auto& variable : session.Environment()) putenv(strdup(variable.c_str()));
  Support::X11TestWindows windows(session.Display());
  for (const char* name : {"editor", "browser", "mail"}) windows.Create(name);
  // A fixed half-second pause before the first pass; nothing checks that the three windows are up
  // by then.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Support::TestJournal journal;
  Platform::Linux::LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log);
  ActionTimings timings;
  for (int run = 0; run < runs; ++run) {
    // Each run switches on and then off, so every run starts from the same desktop state.
    for (bool on : {true, false}) {
      const auto start = Clock::now();
      for (auto action : {Platform::PresentationAction::DisableNotifications,
                          Platform::PresentationAction::HideDesktopIcons,
                          Platform::PresentationAction::HideActiveApps}) {
        engine.Run({action, on}, "");
      }
      (on ? timings.onMs : timings.offMs).push_back(MillisecondsSince(start));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  std::vector<xcb_window_t> many;
  // The count starts at 3 because three windows already exist: 297 more are made here, so 300 are
  // open in all, and windows records 297.
  for (int i = 3; i < kManyWindows; ++i) {
    many.push_back(windows.Create("window" + std::to_string(i)));
  }
  // Every window managed first, so that each pass sees all of them.
  const auto allManaged = Clock::now() + std::chrono::seconds(30);
  // The wait gives up after 30 s, and the passes then go ahead whether or not every window is
  // managed.
  while (Clock::now() < allManaged && !std::all_of(many.begin(), many.end(), [&](xcb_window_t w) {
           return windows.Managed(w);
         })) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  timings.windows = many.size();
  // At most five runs, since each pass here pauses a second: with runs = 10, manyOnMs and
  // manyOffMs hold 5 values each.
  for (int run = 0; run < std::min(runs, 5); ++run) {
    for (bool on : {true, false}) {
      const auto start = Clock::now();
      engine.Run({Platform::PresentationAction::HideActiveApps, on}, "");
      (on ? timings.manyOnMs : timings.manyOffMs).push_back(MillisecondsSince(start));
      std::this_thread::sleep_for(std::chrono::seconds(1));
      // Overwritten after each on pass, so minimised holds the count from the last one.
      if (on) {
        timings.minimised = std::count_if(many.begin(), many.end(),
                                          [&](xcb_window_t w) { return windows.State(w) == 3; });
      }
    }
  }
  return timings;
}

}  // namespace Bench
