/*
 * Writes the benchmark's results as Markdown. First comes a paragraph describing the run, then one
 * wide table with three columns per tray: Plovix, the floor, and a comparison. After that come
 * notes per tray on threads, libraries and idle wake-ups, and last a table of action timings. Each
 * tray-table row comes from Row, which applies a cell function to both programs of each tray and
 * an optional comparison function. The goal constants only show up in the printed text.
 */
#include "figures_table.h"

#include <functional>

#include "figure_format.h"

namespace Bench {
namespace {

// What the bench looks for in Plovix against the floor: printed, never asserted.
constexpr double kStartRatioGoal = 1.10;
constexpr double kMemoryDifferenceGoalMiB = 1.5;

using Cell = std::function<std::string(const ProgramFigures&)>;
using Against =
    std::function<std::string(const ProgramFigures& plovix, const ProgramFigures& floor)>;

// Without a comparison function, the third column of each tray is left blank.
void Row(std::ostream& out, const std::string& figure, const std::vector<TrayFigures>& trays,
         const Cell& cell, const Against& against = nullptr) {
  out << "| " << figure;
  for (const auto& tray : trays) {
    out << " | " << cell(tray.plovix) << " | " << cell(tray.floor) << " | "
        << (against ? against(tray.plovix, tray.floor) : "");
  }
  out << " |\n";
}

// The header and separator need one column for the figure's name plus three per tray: with two
// trays that is seven.
void TrayTable(std::ostream& out, const std::vector<TrayFigures>& trays, int idleSeconds) {
  out << "| figure";
  for (const auto& tray : trays) {
    out << " | Plovix, " << tray.tray << " | floor, " << tray.tray << " | against the floor";
  }
  out << " |\n|---";
  for (std::size_t i = 0; i < trays.size(); ++i) out << "|---|---|---";
  out << "|\n";
  Row(
      out, "start-up to icon, median", trays,
      [](const auto& p) { return Median(p.startMs, Milliseconds); },
      [](const auto& plovix, const auto& floor) {
        // A ratio of medians: 110 ms against 100 ms prints "1.10×". Summarise is called directly
        // here, so both programs need at least one start time.
        return Number("%.2f×", Summarise(plovix.startMs).median / Summarise(floor.startMs).median) +
               Number(" (goal ≤ %.2f)", kStartRatioGoal);
      });
  Row(out, "start-up, min / max", trays,
      [](const auto& p) { return MinMax(p.startMs, Milliseconds); });
  Row(out, "start-up to the watcher's registration, median", trays,
      [](const auto& p) { return Median(p.registeredMs, Milliseconds); });
  Row(
      out, "peak resident memory at the icon, median", trays,
      [](const auto& p) { return Median(p.peakResidentMiB, MiB); },
      [](const auto& plovix, const auto& floor) {
        // Signed difference of medians: 21.3 MiB against 20.0 MiB prints "+1.3 MiB".
        return Number("%+.1f MiB", Summarise(plovix.peakResidentMiB).median -
                                       Summarise(floor.peakResidentMiB).median) +
               Number(" (goal ≤ +%.1f MiB)", kMemoryDifferenceGoalMiB);
      });
  Row(out, "peak resident memory, min / max", trays,
      [](const auto& p) { return MinMax(p.peakResidentMiB, MiB); });
  Row(
      out, "threads at the icon, median (min / max)", trays,
      [](const auto& p) {
        const Summary threads = Summarise(p.threads);
        // Thread counts print as whole numbers: readings 12, 13 and 14 give "13 (12 / 14)".
        return Number("%.0f", threads.median) + Number(" (%.0f", threads.min) +
               Number(" / %.0f)", threads.max);
      },
      [](const auto& plovix, const auto& floor) {
        // The plus sign stays for zero and above, so equal medians print "+0".
        return Number("%+.0f", Summarise(plovix.threads).median - Summarise(floor.threads).median);
      });
  // For example, idleSeconds = 30 gives " in 30 s idle".
  const std::string idle = " in " + std::to_string(idleSeconds) + " s idle";
  // Wake-ups and CPU time are each a single figure per program, not a median over runs.
  Row(out, "wake-ups" + idle, trays, [](const auto& p) { return std::to_string(p.idle.wakeups); });
  // cpuSeconds is multiplied by 1000 to print in milliseconds: 0.042 s shows as "42.0 ms".
  Row(out, "CPU time" + idle, trays,
      [](const auto& p) { return Milliseconds(p.idle.cpuSeconds * 1000); });
}

// Notes for each tray, three lines each, in the order of the trays.
void TrayNotes(std::ostream& out, const std::vector<TrayFigures>& trays) {
  for (const auto& tray : trays) {
    out << "\n"
        << tray.tray << ": threads at the icon (in how many starts): Plovix "
        << ThreadNames(tray.plovix) << "; floor " << ThreadNames(tray.floor) << ".\n";
    out << tray.tray << ": libraries Plovix maps at the icon and the floor does not:"
        << LibrariesOnlyIn(tray.plovix, tray.floor) << ".\n";
    out << tray.tray << ": idle wake-ups by thread: Plovix" << Sources(tray.plovix.idle)
        << "; floor" << Sources(tray.floor.idle) << ".\n";
  }
}

// Four rows, each with the median and the range of one timing list; an empty list shows as dashes.
void ActionTable(std::ostream& out, const ActionTimings& actions) {
  const auto row = [&](const char* action, const std::vector<double>& values) {
    out << "| " << action << " | " << Median(values, Milliseconds) << " | "
        << MinMax(values, Milliseconds) << " |\n";
  };
  out << "\n| action, on the XEmbed desktop | median | min / max |\n|---|---|---|\n";
  row("three actions on", actions.onMs);
  row("three actions off", actions.offMs);
  row("hide apps on, 300 windows", actions.manyOnMs);
  row("hide apps off, 300 windows", actions.manyOffMs);
  // minimised is the count from the last on pass with many windows, and windows is how many
  // windows that phase made.
  out << "\nWith 300 windows, " << actions.minimised << " of the " << actions.windows
      << " windows the bench made were minimised after the last hide.\n";
}

}  // namespace

// Writes the introduction, then the tray table, the tray notes and the action table, in that
// order.
void PrintFigures(std::ostream& out, const std::vector<TrayFigures>& trays,
                  const ActionTimings& actions, int runs, int idleSeconds) {
  out << "\nRun of " << Today() << ": Plovix and the floor (a bare Qt QSystemTrayIcon with a "
      << "nine-entry menu) started " << runs << " times each on each tray, in turn. "
      << "\"Against the floor\": Plovix's start-up divided by the floor's, Plovix's peak resident "
      << "memory (VmHWM) less the floor's, its threads less the floor's. XEmbed: trayer, the icon "
      << "there once embedded in the tray's panel; SNI: no XEmbed tray, the bench's "
      << "StatusNotifierWatcher and host, the icon there once the item has registered and its "
      << "menu gives its entries.\n\n";
  TrayTable(out, trays, idleSeconds);
  TrayNotes(out, trays);
  ActionTable(out, actions);
}

}  // namespace Bench
