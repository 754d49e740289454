// Start-up, memory and idle cost of Plovix against the floor (a minimal Qt tray program), and the
// wall time of the Linux presentation actions (also with 300 windows open), all on a private
// virtual desktop.
// Usage: plovix_desktop_bench RUNS IDLE_SECONDS

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "desktop/desktop_session.h"
#include "desktop/process.h"
#include "linux/test_journal.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/presentation/linux_script_engine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kManyWindows = 300;

struct Sample {
  double milliseconds = 0;
  double residentMb = 0;
};

long StatusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The tray's panel window, whose children are the embedded icons.
xcb_window_t FindPanel(xcb_connection_t* x, xcb_window_t window) {
  auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
  if (tree == nullptr) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i) {
    auto* name = xcb_get_property_reply(
        x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 16), nullptr);
    if (name != nullptr && std::string(static_cast<char*>(xcb_get_property_value(name)),
                                       xcb_get_property_value_length(name)) == "panel") {
      found = children[i];
    }
    std::free(name);
    if (found == XCB_NONE) found = FindPanel(x, children[i]);
  }
  std::free(tree);
  return found;
}

std::set<xcb_window_t> Children(xcb_connection_t* x, xcb_window_t window) {
  std::set<xcb_window_t> children;
  auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
  if (tree == nullptr) return children;
  const xcb_window_t* ids = xcb_query_tree_children(tree);
  children.insert(ids, ids + xcb_query_tree_children_length(tree));
  std::free(tree);
  return children;
}

// Whether the panel holds a window it did not hold before: a newly embedded icon.
bool NewChild(xcb_connection_t* x, xcb_window_t panel, const std::set<xcb_window_t>& before) {
  for (xcb_window_t child : Children(x, panel)) {
    if (before.count(child) == 0) return true;
  }
  return false;
}

// From the start of the process until the tray has embedded its icon, observed the same way for
// both programs: a child appears in the tray's panel window.
Sample StartOnce(const Desktop::DesktopSession& session, xcb_connection_t* x, xcb_window_t panel,
                 const std::vector<std::string>& argv) {
  const std::set<xcb_window_t> before = Children(x, panel);
  const auto start = Clock::now();
  Desktop::Process process(argv, session.Environment());
  while (!NewChild(x, panel, before)) {
    if (Clock::now() - start > std::chrono::seconds(20)) throw std::runtime_error("no icon");
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  Sample sample;
  sample.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  sample.residentMb = static_cast<double>(StatusField(process.Pid(), "VmHWM")) / 1024.0;
  process.Signal(SIGTERM);
  process.WaitFor(std::chrono::seconds(10));
  return sample;
}

struct Summary {
  double median, min, max;
};

Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

struct Row {
  std::string figure;
  std::string plovix;
  std::string floor;
  std::string ratio;
};

std::string Format(double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %s", value, unit);
  return text;
}

std::string Ratio(double a, double b) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", a / b);
  return text;
}

// Context switches of every thread of the process, by thread name; and its CPU time in ticks.
std::map<std::string, long> Switches(pid_t pid) {
  std::map<std::string, long> switches;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    const pid_t tid = std::stoi(task.path().filename().string());
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.find("ctxt_switches:") != std::string::npos) {
        switches[name + " (" + std::to_string(tid) + ")"] +=
            std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return switches;
}

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Idle {
  long wakeups = 0;
  double cpuSeconds = 0;
  std::string sources;
};

// The program started and left alone: its threads' context switches and its CPU time.
Idle MeasureIdle(const Desktop::DesktopSession& session, xcb_connection_t* x, xcb_window_t panel,
                 const std::vector<std::string>& argv, int seconds) {
  const std::set<xcb_window_t> before = Children(x, panel);
  Desktop::Process process(argv, session.Environment());
  while (!NewChild(x, panel, before)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto switchesBefore = Switches(process.Pid());
  const double cpuBefore = CpuSeconds(process.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Idle idle;
  for (const auto& [thread, count] : Switches(process.Pid())) {
    const long more = count - (switchesBefore.count(thread) != 0 ? switchesBefore.at(thread) : 0);
    idle.wakeups += more;
    if (more > 0) idle.sources += " " + thread + ": " + std::to_string(more);
  }
  idle.cpuSeconds = CpuSeconds(process.Pid()) - cpuBefore;
  process.Signal(SIGTERM);
  process.WaitFor(std::chrono::seconds(10));
  return idle;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
  try {
    Desktop::DesktopSession session;
    xcb_connection_t* x = xcb_connect(session.Display().c_str(), nullptr);
    const xcb_window_t panel = FindPanel(x, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root);
    if (panel == XCB_NONE) throw std::runtime_error("no tray panel");

    std::vector<double> plovixMs, floorMs, plovixMb, floorMb;
    for (int run = 0; run < runs; ++run) {
      const Sample a = StartOnce(session, x, panel, {PLOVIX_EXECUTABLE});
      const Sample b = StartOnce(session, x, panel, {PLOVIX_FLOOR, PLOVIX_FLOOR_ICON});
      plovixMs.push_back(a.milliseconds);
      plovixMb.push_back(a.residentMb);
      floorMs.push_back(b.milliseconds);
      floorMb.push_back(b.residentMb);
      std::cerr << "run " << run + 1 << ": Plovix " << a.milliseconds << " ms " << a.residentMb
                << " MB, floor " << b.milliseconds << " ms " << b.residentMb << " MB\n";
    }

    const Idle idlePlovix = MeasureIdle(session, x, panel, {PLOVIX_EXECUTABLE}, idleSeconds);
    const Idle idleFloor =
        MeasureIdle(session, x, panel, {PLOVIX_FLOOR, PLOVIX_FLOOR_ICON}, idleSeconds);

    // The Linux actions, in this process, on the same private session.
    for (const auto& variable : session.Environment()) putenv(strdup(variable.c_str()));
    Support::X11TestWindows windows(session.Display());
    for (const char* name : {"editor", "browser", "mail"}) windows.Create(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Support::TestJournal journal;
    Platform::Linux::LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log);
    std::vector<double> onMs, offMs;
    for (int run = 0; run < runs; ++run) {
      for (bool on : {true, false}) {
        const auto start = Clock::now();
        for (auto action : {Platform::PresentationAction::DisableNotifications,
                            Platform::PresentationAction::HideDesktopIcons,
                            Platform::PresentationAction::HideActiveApps}) {
          engine.Run({action, on}, "");
        }
        (on ? onMs : offMs)
            .push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    // The window pass alone with 300 windows open.
    std::vector<xcb_window_t> many;
    for (int i = 3; i < kManyWindows; ++i)
      many.push_back(windows.Create("window" + std::to_string(i)));
    // Every window managed first, so that each pass sees all of them.
    const auto allManaged = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < allManaged && !std::all_of(many.begin(), many.end(), [&](xcb_window_t w) {
             return windows.Managed(w);
           })) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<double> manyOnMs, manyOffMs;
    long minimised = 0;
    for (int run = 0; run < std::min(runs, 5); ++run) {
      for (bool on : {true, false}) {
        const auto start = Clock::now();
        engine.Run({Platform::PresentationAction::HideActiveApps, on}, "");
        (on ? manyOnMs : manyOffMs)
            .push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (on) {
          minimised = std::count_if(many.begin(), many.end(),
                                    [&](xcb_window_t w) { return windows.State(w) == 3; });
        }
      }
    }
    xcb_disconnect(x);

    const Summary startP = Summarise(plovixMs), startF = Summarise(floorMs);
    const Summary memP = Summarise(plovixMb), memF = Summarise(floorMb);
    const Summary on = Summarise(onMs), off = Summarise(offMs);
    const Summary manyOn = Summarise(manyOnMs), manyOff = Summarise(manyOffMs);
    const auto spread = [](const Summary& s) {
      return Format(s.median, "ms") + " (" + Format(s.min, "ms") + " / " + Format(s.max, "ms") +
             ")";
    };
    const std::vector<Row> rows{
        {"start-up to icon, median", Format(startP.median, "ms"), Format(startF.median, "ms"),
         Ratio(startP.median, startF.median)},
        {"start-up, min / max", Format(startP.min, "ms") + " / " + Format(startP.max, "ms"),
         Format(startF.min, "ms") + " / " + Format(startF.max, "ms"), ""},
        {"peak resident memory, median", Format(memP.median, "MB"), Format(memF.median, "MB"),
         Ratio(memP.median, memF.median)},
        {"peak resident memory, min / max", Format(memP.min, "MB") + " / " + Format(memP.max, "MB"),
         Format(memF.min, "MB") + " / " + Format(memF.max, "MB"), ""},
        {"wake-ups in " + std::to_string(idleSeconds) + " s idle",
         std::to_string(idlePlovix.wakeups), std::to_string(idleFloor.wakeups), ""},
        {"CPU time in " + std::to_string(idleSeconds) + " s idle",
         Format(idlePlovix.cpuSeconds * 1000, "ms"), Format(idleFloor.cpuSeconds * 1000, "ms"), ""},
        {"three actions on, median (min / max)", spread(on), "", ""},
        {"three actions off, median (min / max)", spread(off), "", ""},
        {"hide apps on, 300 windows, median (min / max)", spread(manyOn), "", ""},
        {"hide apps off, 300 windows, median (min / max)", spread(manyOff), "", ""},
    };
    std::cout << "\n| figure | Plovix | floor | ratio |\n|---|---|---|---|\n";
    for (const auto& row : rows) {
      std::cout << "| " << row.figure << " | " << row.plovix << " | " << row.floor << " | "
                << row.ratio << " |\n";
    }
    std::cout << "\nIdle wake-ups by thread: Plovix"
              << (idlePlovix.sources.empty() ? " none" : idlePlovix.sources) << "; floor"
              << (idleFloor.sources.empty() ? " none" : idleFloor.sources) << "\n";
    std::cout << "With 300 windows, " << minimised << " of the " << many.size()
              << " windows the bench made were minimised after the last hide.\n";
    std::cout << "Runs: " << runs << " of each, alternating Plovix and floor.\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "plovix_desktop_bench: " << error.what() << "\n";
    return 1;
  }
}
