#include "figures_table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace Bench {
namespace {

// What the bench looks for in Plovix against the floor: printed, never asserted.
constexpr double kStartRatioGoal = 1.10;
constexpr double kMemoryDifferenceGoalMiB = 1.5;

struct Summary {
  double median;
  double min;
  double max;
};

Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string Number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Milliseconds(double value) {
  return Number("%.1f ms", value);
}

std::string MiB(double value) {
  return Number("%.1f MiB", value);
}

std::string MinMax(const std::vector<double>& values, std::string (*format)(double)) {
  if (values.empty()) return "–";
  const Summary summary = Summarise(values);
  return format(summary.min) + " / " + format(summary.max);
}

std::string Median(const std::vector<double>& values, std::string (*format)(double)) {
  return values.empty() ? "–" : format(Summarise(values).median);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

using Cell = std::function<std::string(const ProgramFigures&)>;
using Against =
    std::function<std::string(const ProgramFigures& plovix, const ProgramFigures& floor)>;

void Row(std::ostream& out, const std::string& figure, const std::vector<TrayFigures>& trays,
         const Cell& cell, const Against& against = nullptr) {
  out << "| " << figure;
  for (const auto& tray : trays) {
    out << " | " << cell(tray.plovix) << " | " << cell(tray.floor) << " | "
        << (against ? against(tray.plovix, tray.floor) : "");
  }
  out << " |\n";
}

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
        return Number("%.0f", threads.median) + Number(" (%.0f", threads.min) +
               Number(" / %.0f)", threads.max);
      },
      [](const auto& plovix, const auto& floor) {
        return Number("%+.0f", Summarise(plovix.threads).median - Summarise(floor.threads).median);
      });
  const std::string idle = " in " + std::to_string(idleSeconds) + " s idle";
  Row(out, "wake-ups" + idle, trays, [](const auto& p) { return std::to_string(p.idle.wakeups); });
  Row(out, "CPU time" + idle, trays,
      [](const auto& p) { return Milliseconds(p.idle.cpuSeconds * 1000); });
}

std::string ThreadNames(const ProgramFigures& figures) {
  std::string text;
  for (const auto& [names, starts] : figures.threadNames) {
    text += (text.empty() ? "" : "; ") + names + " (" + std::to_string(starts) + ")";
  }
  return text;
}

std::string OnlyPlovix(const TrayFigures& tray) {
  std::string text;
  for (const auto& library : tray.plovix.libraries) {
    if (tray.floor.libraries.count(library) == 0) text += " " + library;
  }
  return text.empty() ? " none" : text;
}

std::string Sources(const IdleCost& idle) {
  return idle.sources.empty() ? " none" : idle.sources;
}

void TrayNotes(std::ostream& out, const std::vector<TrayFigures>& trays) {
  for (const auto& tray : trays) {
    out << "\n"
        << tray.tray << ": threads at the icon (in how many starts): Plovix "
        << ThreadNames(tray.plovix) << "; floor " << ThreadNames(tray.floor) << ".\n";
    out << tray.tray
        << ": libraries Plovix maps at the icon and the floor does not:" << OnlyPlovix(tray)
        << ".\n";
    out << tray.tray << ": idle wake-ups by thread: Plovix" << Sources(tray.plovix.idle)
        << "; floor" << Sources(tray.floor.idle) << ".\n";
  }
}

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
  out << "\nWith 300 windows, " << actions.minimised << " of the " << actions.windows
      << " windows the bench made were minimised after the last hide.\n";
}

}  // namespace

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
