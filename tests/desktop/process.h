#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// How a process ended: its exit code, or the signal that ended it.
struct Ending {
  std::optional<int> exitCode;
  std::optional<int> signal;
};

// A child process the tests started. It is ended (by its process id) and reaped when the object
// goes, if it is still running then.
class Process {
 public:
  // Starts the program with the environment; its standard output and error go to the files
  // (nothing for /dev/null). Throws when it cannot be started.
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::optional<std::filesystem::path>& output = std::nullopt,
          const std::optional<std::filesystem::path>& errors = std::nullopt);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return mPid; }
  void Signal(int signal) const;
  // Waits up to the timeout for the end; nothing if it is still running.
  std::optional<Ending> WaitFor(std::chrono::milliseconds timeout);
  bool Running();

 private:
  pid_t mPid = -1;
  std::optional<Ending> mEnding;
};

// Runs a command to its end and returns its standard output; throws when it does not exit 0.
std::string Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

}  // namespace Desktop
