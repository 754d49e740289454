/*
 * Writes a replacement caffeinate shell script and reads back what its runs recorded. A run whose
 * environment names a runs folder writes its arguments one per line into PID.tmp, then renames
 * that file to PID, so Runs() never reads a half-written record. The script then skips past -w and
 * waits while that process exists and is not a zombie. Running applies the same /proc state test
 * from C++.
 */
#include "support/stub_caffeinate.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/temporary_folder.h"

namespace Support {
namespace fs = std::filesystem;

StubCaffeinate::StubCaffeinate(const fs::path& folder, fs::path runs) : mRuns(std::move(runs)) {
  fs::create_directories(folder);
  fs::create_directories(mRuns);
  const fs::path program = folder / "caffeinate";
  // Writing under a PID-suffixed name and then renaming replaces caffeinate in one step, so a test
  // process that is running the script never sees it partly written.
  const fs::path written = folder / ("caffeinate." + std::to_string(::getpid()));
  // The shift loop stops at -w, leaving the PID to wait for in $2.
  WriteFile(written,
            "#!/bin/sh\n"
            "runs=\"${PLOVIX_STUB_CAFFEINATE_RUNS:-}\"\n"
            "if [ -n \"$runs\" ]; then\n"
            "  printf '%s\\n' \"$@\" > \"$runs/$$.tmp\" && mv \"$runs/$$.tmp\" \"$runs/$$\"\n"
            "fi\n"
            "while [ $# -gt 1 ] && [ \"$1\" != -w ]; do shift; done\n"
            "pid=\"$2\"\n"
            "while [ -d \"/proc/$pid\" ] && ! grep -q '^State:.*Z' \"/proc/$pid/status\"; do\n"
            "  sleep 0.05\n"
            "done\n");
  MakeRunnable(written);
  fs::rename(written, program);
}

std::string StubCaffeinate::Environment() const {
  return "PLOVIX_STUB_CAFFEINATE_RUNS=" + mRuns.string();
}

std::vector<StubCaffeinate::Run> StubCaffeinate::Runs() const {
  std::vector<Run> runs;
  // Skips .tmp files that are still being written; every other file name is the PID of a run.
  for (const auto& entry : fs::directory_iterator(mRuns)) {
    if (entry.path().extension() == ".tmp") continue;
    // stol throws if a file name is not a number.
    Run run{static_cast<pid_t>(std::stol(entry.path().filename().string())), {}};
    std::istringstream lines(ReadFile(entry.path()));
    for (std::string line; std::getline(lines, line);) run.arguments.push_back(line);
    runs.push_back(run);
  }
  return runs;
}

bool StubCaffeinate::Running(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // A State line containing Z marks a zombie; a missing status file or one with no State line
    // counts as not running.
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  }
  return false;
}

}  // namespace Support
