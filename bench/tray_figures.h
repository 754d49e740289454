#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tray_probe.h"

namespace Bench {

// What a program cost while left alone with its icon shown: context switches of all its threads
// (and which threads they were in) and CPU time.
struct IdleCost {
  long wakeups = 0;
  double cpuSeconds = 0;
  std::string sources;
};

// One program's figures on one kind of tray, a value of each start in each list.
struct ProgramFigures {
  std::vector<double> startMs;
  // From the start until the panel heard of the item, where it does.
  std::vector<double> registeredMs;
  std::vector<double> peakResidentMiB;
  std::vector<double> threads;
  // The names of the threads at the icon, and in how many starts they were those.
  std::map<std::string, int> threadNames;
  // The shared libraries mapped at the icon, at the last start.
  std::set<std::string> libraries;
  IdleCost idle;
};

struct TrayFigures {
  std::string tray;
  ProgramFigures plovix;
  ProgramFigures floor;
};

// What the running process holds now, added to its figures: its peak resident memory, its
// threads and the libraries it has mapped.
void AddReadings(pid_t pid, ProgramFigures& figures);

// Called with the process id of a program still running, at the end of its measure.
using WhileRunning = std::function<void(pid_t)>;

// Starts the program on the tray until its icon is there, adds its figures at the icon and
// returns the milliseconds that took.
double StartOnce(TrayProbe& probe, const std::vector<std::string>& argv, ProgramFigures& figures,
                 const WhileRunning& atIcon = nullptr);
// Starts the program on the tray and leaves it alone with its icon for the seconds.
IdleCost MeasureIdle(TrayProbe& probe, const std::vector<std::string>& argv, int seconds,
                     const WhileRunning& atEnd = nullptr);

// Starts Plovix and the floor in turn on each kind of tray, `runs` times each, each until its
// icon is there; then leaves each alone with its icon for the idle seconds.
std::vector<TrayFigures> MeasureTrays(const std::vector<TrayProbe*>& probes,
                                      const std::vector<std::string>& plovix,
                                      const std::vector<std::string>& floor, int runs,
                                      int idleSeconds);

}  // namespace Bench
