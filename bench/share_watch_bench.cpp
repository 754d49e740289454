// What watching for shared screens through PipeWire costs Plovix, on the XEmbed tray of a private
// virtual desktop with a private PipeWire daemon: with the box "Switch On When Sharing the Screen"
// unset (the option absent) and set, at the start and left alone; then, with the box set, left
// alone while a screen is shared and while another program's stream comes and goes. The watcher
// connects once the icon is up, so what it holds is read at the end of the idle time.
// Usage: plovix_share_watch_bench RUNS IDLE_SECONDS

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "figure_format.h"
#include "linux/private_pipewire.h"
#include "process_readings.h"
#include "support/temporary_folder.h"
#include "tray_figures.h"
#include "xembed_tray_probe.h"

namespace {

using Bench::Median;
using Bench::MinMax;
using Bench::Number;

constexpr const char* kCast = "Stream/Output/Video";
constexpr const char* kChurnMilliseconds = "100";

// What else goes on in PipeWire while Plovix is measured.
enum class Beside { Nothing, Share, Churn };

struct Case {
  std::string name;
  bool boxSet;
  Beside beside;
  // At the icon, for the cases with nothing beside: the watcher starts after the icon.
  Bench::ProgramFigures start{};
  // At the end of the idle time, once a run, when what the start left to do has long been done.
  Bench::ProgramFigures settled{};
  int pipeWireMapped = 0;
  std::vector<double> sockets{};
  std::vector<double> wakeups{};
  std::vector<double> cpuMs{};
  Bench::IdleCost lastIdle{};
  int modeOn = 0;
};

void WritePreferences(const Desktop::DesktopSession& session, bool boxSet) {
  std::filesystem::create_directories(session.PreferencesFile().parent_path());
  Support::WriteFile(session.PreferencesFile(),
                     boxSet ? R"({"AutoPresentationModeWhenSharing":true})" : "{}");
}

// The share as GNOME's compositor makes it, or a program's own video made anew again and again.
std::unique_ptr<Desktop::Process> RunBeside(Support::PrivatePipeWire& pipeWire, Beside beside) {
  switch (beside) {
    case Beside::Share:
      return pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src", kCast});
    case Beside::Churn:
      return pipeWire.Run("obs", {"churn", "obs-output", kCast, kChurnMilliseconds});
    case Beside::Nothing:
      break;
  }
  return nullptr;
}

bool MapsPipeWire(const Bench::ProgramFigures& figures) {
  for (const auto& library : figures.libraries) {
    if (library.rfind("libpipewire-0.3.so", 0) == 0) return true;
  }
  return false;
}

// Presentation mode as the desktop shows it: its notification banners off.
bool PresentationModeOn(const Desktop::DesktopSession& session) {
  return session.Tool({"gsettings", "get", "org.gnome.desktop.notifications", "show-banners"}) ==
         "false\n";
}

std::string Count(double value) {
  return Number("%.0f", value);
}

std::string OfRuns(int count, int runs) {
  return std::to_string(count) + " of " + std::to_string(runs);
}

void Print(std::ostream& out, const std::vector<Case>& cases, int runs, int idleSeconds) {
  out << "\nRun of " << Bench::Today() << ": Plovix on the XEmbed tray of a private desktop with "
      << "a private PipeWire daemon, started " << runs << " times in each case with nothing else "
      << "in PipeWire, then left alone with its icon " << runs << " times in each case for "
      << idleSeconds << " s and read at the end of that time. A share: gnome-shell's "
      << "Stream/Output/Video meta-screen-cast-src, which nothing takes in. A stream made anew: "
      << "obs's obs-output, destroyed and made again every " << kChurnMilliseconds
      << " ms by one client.\n\n| figure";
  for (const Case& c : cases) out << " | " << c.name;
  out << " |\n|---";
  for (std::size_t i = 0; i < cases.size(); ++i) out << "|---";
  out << "|\n";
  const auto row = [&](const std::string& figure, const auto& cell) {
    out << "| " << figure;
    for (const Case& c : cases) out << " | " << cell(c);
    out << " |\n";
  };
  row("start-up to icon, median",
      [](const Case& c) { return Median(c.start.startMs, Bench::Milliseconds); });
  row("start-up, min / max",
      [](const Case& c) { return MinMax(c.start.startMs, Bench::Milliseconds); });
  row("peak resident memory at the icon, median",
      [](const Case& c) { return Median(c.start.peakResidentMiB, Bench::MiB); });
  const std::string idle = " in " + std::to_string(idleSeconds) + " s idle";
  const std::string after = "after " + std::to_string(idleSeconds) + " s idle: ";
  row(after + "peak resident memory, median",
      [](const Case& c) { return Median(c.settled.peakResidentMiB, Bench::MiB); });
  row(after + "peak resident memory, min / max",
      [](const Case& c) { return MinMax(c.settled.peakResidentMiB, Bench::MiB); });
  row(after + "threads, median", [](const Case& c) { return Median(c.settled.threads, Count); });
  row(after + "libpipewire mapped", [&](const Case& c) { return OfRuns(c.pipeWireMapped, runs); });
  row(after + "sockets to PipeWire, median",
      [](const Case& c) { return Median(c.sockets, Count); });
  row("wake-ups" + idle + ", median", [](const Case& c) { return Median(c.wakeups, Count); });
  row("wake-ups" + idle + ", min / max", [](const Case& c) { return MinMax(c.wakeups, Count); });
  row("CPU time" + idle + ", median",
      [](const Case& c) { return Median(c.cpuMs, Bench::Milliseconds); });
  row("CPU time" + idle + ", min / max",
      [](const Case& c) { return MinMax(c.cpuMs, Bench::Milliseconds); });
  row(after + "presentation mode on", [&](const Case& c) { return OfRuns(c.modeOn, runs); });

  out << "\n";
  for (const Case& c : cases) {
    out << c.name
        << ": threads after the idle time (in how many runs): " << Bench::ThreadNames(c.settled)
        << "; idle wake-ups by thread, last run:" << Bench::Sources(c.lastIdle) << ".\n";
  }
  out << "Libraries mapped after the idle time with the box set and not with it unset:"
      << Bench::LibrariesOnlyIn(cases[1].settled, cases[0].settled) << ".\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
  try {
    const Desktop::DesktopSession session;
    Support::PrivatePipeWire pipeWire(session.Runtime());
    Bench::XEmbedTrayProbe probe(session);
    const std::vector<std::string> plovix{PLOVIX_EXECUTABLE};
    std::vector<Case> cases{
        {"box unset", false, Beside::Nothing},
        {"box set, no share", true, Beside::Nothing},
        {"box set, a stream made anew every " + std::string(kChurnMilliseconds) + " ms", true,
         Beside::Churn},
        {"box set, a share", true, Beside::Share},
    };
    for (int run = 0; run < runs; ++run) {
      std::cerr << "start " << run + 1 << ":";
      for (Case& c : cases) {
        if (c.beside != Beside::Nothing) continue;
        WritePreferences(session, c.boxSet);
        std::cerr << " " << c.name << " " << Bench::StartOnce(probe, plovix, c.start) << " ms;";
      }
      std::cerr << "\n";
    }
    for (int run = 0; run < runs; ++run) {
      std::cerr << "idle " << run + 1 << ":";
      for (Case& c : cases) {
        WritePreferences(session, c.boxSet);
        auto beside = RunBeside(pipeWire, c.beside);
        c.lastIdle = Bench::MeasureIdle(probe, plovix, idleSeconds, [&](pid_t pid) {
          Bench::AddReadings(pid, c.settled);
          if (MapsPipeWire(c.settled)) ++c.pipeWireMapped;
          c.sockets.push_back(Bench::ConnectionsTo(pid, pipeWire.Socket()));
          if (PresentationModeOn(session)) ++c.modeOn;
          // The share ends before Plovix does: the mode goes off as it would for the user, and
          // the next start finds the desktop as it was, with nothing to put back.
          beside.reset();
          if (!Desktop::WaitUntil([&] { return !PresentationModeOn(session); })) {
            throw std::runtime_error("presentation mode stayed on once the share had ended");
          }
        });
        c.wakeups.push_back(static_cast<double>(c.lastIdle.wakeups));
        c.cpuMs.push_back(c.lastIdle.cpuSeconds * 1000);
        std::cerr << " " << c.name << " " << c.lastIdle.wakeups << " wake-ups;";
      }
      std::cerr << "\n";
    }
    Print(std::cout, cases, runs, idleSeconds);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "plovix_share_watch_bench: " << error.what() << "\n";
    return 1;
  }
}
