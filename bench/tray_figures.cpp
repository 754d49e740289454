/*
 * Drives the measurements through a TrayProbe. StartOnce and MeasureIdle each call Expect before
 * the process starts, then wait on WaitForIcon and read the process while it still runs. Only
 * after that do they send SIGTERM and wait up to ten seconds. MeasureTrays first runs all timed
 * starts on every probe, then the idle measures, filling one TrayFigures per probe in the order of
 * probes.
 */
#include "tray_figures.h"

#include <signal.h>

#include <iostream>
#include <thread>

#include "desktop/process.h"
#include "process_readings.h"

namespace Bench {
namespace {

// Counted from just before the process starts. WaitForIcon throws once this has passed, and the
// exception leaves the measure.
constexpr auto kIconTimeout = std::chrono::seconds(20);

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  // The result is fractional milliseconds: 1500 µs gives 1.5.
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // {"a", "b"} gives "a, b"; an empty list gives "".
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void AddReadings(pid_t pid, ProgramFigures& figures) {
  figures.peakResidentMiB.push_back(PeakResidentMiB(pid));
  const std::vector<std::string> threads = ThreadNames(pid);
  figures.threads.push_back(static_cast<double>(threads.size()));
  // Starts are counted per exact list of names in the order read, so two starts share a key only
  // when their lists match.
  ++figures.threadNames[Joined(threads)];
  // This assignment replaces the set, so only the last start's libraries remain.
  figures.libraries = MappedLibraries(pid);
}

double StartOnce(TrayProbe& probe, const std::vector<std::string>& argv, ProgramFigures& figures,
                 const WhileRunning& atIcon) {
  // Expect comes before the clock starts and the process exists, so an icon already present is not
  // counted as this start's.
  probe.Expect();
  const auto start = Clock::now();
  Desktop::Process process(argv, probe.Session().Environment());
  const IconSeen seen = probe.WaitForIcon(process.Pid(), start + kIconTimeout);
  const double milliseconds = MillisecondsBetween(start, seen.shown);
  figures.startMs.push_back(milliseconds);
  // Only probes that report a registration add here; the XEmbed probe gives none.
  if (seen.registered) figures.registeredMs.push_back(MillisecondsBetween(start, *seen.registered));
  // The readings are taken at the icon, before SIGTERM, while the process still holds its threads
  // and mappings.
  AddReadings(process.Pid(), figures);
  if (atIcon) atIcon(process.Pid());
  process.Signal(SIGTERM);
  process.WaitFor(std::chrono::seconds(10));
  return milliseconds;
}

IdleCost MeasureIdle(TrayProbe& probe, const std::vector<std::string>& argv, int seconds,
                     const WhileRunning& atEnd) {
  probe.Expect();
  Desktop::Process process(argv, probe.Session().Environment());
  // The icon time is dropped here; the wait only ensures the program is up before the settling
  // pause.
  probe.WaitForIcon(process.Pid(), Clock::now() + kIconTimeout);
  // What the start left to do settles first.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto switchesBefore = ContextSwitches(process.Pid());
  const double cpuBefore = CpuSeconds(process.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  IdleCost idle;
  // A thread missing from the first reading adds its whole count, and threads that ended in
  // between add nothing. A thread at 10 before and 14 after adds 4 to wakeups and ": 4" after its
  // name in sources.
  for (const auto& [thread, count] : ContextSwitches(process.Pid())) {
    const auto before = switchesBefore.find(thread);
    const long more = count - (before != switchesBefore.end() ? before->second : 0);
    idle.wakeups += more;
    if (more > 0) idle.sources += " " + thread + ": " + std::to_string(more);
  }
  // The CPU time spent over the idle seconds alone.
  idle.cpuSeconds = CpuSeconds(process.Pid()) - cpuBefore;
  if (atEnd) atEnd(process.Pid());
  process.Signal(SIGTERM);
  process.WaitFor(std::chrono::seconds(10));
  return idle;
}

std::vector<TrayFigures> MeasureTrays(const std::vector<TrayProbe*>& probes,
                                      const std::vector<std::string>& plovix,
                                      const std::vector<std::string>& floor, int runs,
                                      int idleSeconds) {
  std::vector<TrayFigures> trays;
  for (TrayProbe* probe : probes) trays.push_back({probe->Name(), {}, {}});
  for (int run = 0; run < runs; ++run) {
    std::cerr << "run " << run + 1 << ":";
    for (std::size_t i = 0; i < probes.size(); ++i) {
      // Plovix and the floor alternate on the same probe within each run.
      const double plovixMs = StartOnce(*probes[i], plovix, trays[i].plovix);
      const double floorMs = StartOnce(*probes[i], floor, trays[i].floor);
      std::cerr << " " << trays[i].tray << " Plovix " << plovixMs << " ms, floor " << floorMs
                << " ms;";
    }
    std::cerr << "\n";
  }
  for (std::size_t i = 0; i < probes.size(); ++i) {
    // Idle cost is measured once per program and probe, after all the timed runs.
    trays[i].plovix.idle = MeasureIdle(*probes[i], plovix, idleSeconds);
    trays[i].floor.idle = MeasureIdle(*probes[i], floor, idleSeconds);
  }
  return trays;
}

}  // namespace Bench
