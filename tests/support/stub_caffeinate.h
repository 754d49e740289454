#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Support {

// A stand-in for caffeinate that records each run's arguments and then, as "-w PID" does, stays
// until that process has ended. Runs are recorded only for a process started with
// PLOVIX_STUB_CAFFEINATE_RUNS naming a folder (Environment()), so tests in parallel keep theirs
// apart.
class StubCaffeinate {
 public:
  struct Run {
    pid_t pid;
    std::vector<std::string> arguments;
  };

  // Writes the stub as folder/caffeinate (in one step: other tests may be running it) and
  // records into a folder of the caller's.
  StubCaffeinate(const std::filesystem::path& folder, std::filesystem::path runs);

  std::string Environment() const;
  std::vector<Run> Runs() const;
  // Whether the process runs: neither gone nor ended and waiting to be reaped.
  static bool Running(pid_t pid);

 private:
  std::filesystem::path mRuns;
};

}  // namespace Support
