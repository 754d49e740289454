/*
 * Reads figures about a running process from its /proc entries. These are memory lines from
 * status, the descriptor and thread listings, mapped library names, per-thread context switches
 * and CPU ticks. Its connections to a Unix socket are found through the ss tool. Nothing is
 * cached: each call reads the files again.
 */
#include "process_readings.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/process.h"

namespace Bench {
namespace {

namespace fs = std::filesystem;

fs::path ProcOf(pid_t pid) {
  return fs::path("/proc") / std::to_string(pid);
}

std::string FirstLine(const fs::path& file) {
  std::ifstream stream(file);
  std::string line;
  std::getline(stream, line);
  return line;
}

}  // namespace

namespace {

// rfind with position 0 tests whether the line starts with the field. For a line "VmHWM:     20480
// kB", stol skips the spaces and stops at " kB", so 20480 / 1024 gives 20.0 MiB. The result is 0
// when the field is missing.
double StatusMiB(pid_t pid, const std::string& field) {
  std::ifstream status(ProcOf(pid) / "status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) {
      return static_cast<double>(std::stol(line.substr(field.size()))) / 1024;
    }
  }
  return 0;
}

}  // namespace

double PeakResidentMiB(pid_t pid) {
  return StatusMiB(pid, "VmHWM:");
}

double ResidentMiB(pid_t pid) {
  return StatusMiB(pid, "VmRSS:");
}

int OpenDescriptors(pid_t pid) {
  const auto entries = fs::directory_iterator(ProcOf(pid) / "fd");
  return static_cast<int>(std::distance(fs::begin(entries), fs::end(entries)));
}

std::vector<std::string> ThreadNames(pid_t pid) {
  std::vector<std::string> names;
  for (const auto& task : fs::directory_iterator(ProcOf(pid) / "task")) {
    // The main thread's task directory is named after the pid. It is left out here and put first
    // after the other names are sorted.
    if (task.path().filename() != std::to_string(pid)) {
      names.push_back(FirstLine(task.path() / "comm"));
    }
  }
  std::sort(names.begin(), names.end());
  names.insert(names.begin(), FirstLine(ProcOf(pid) / "comm"));
  return names;
}

std::set<std::string> MappedLibraries(pid_t pid) {
  std::set<std::string> libraries;
  std::ifstream maps(ProcOf(pid) / "maps");
  for (std::string line; std::getline(maps, line);) {
    // In maps, a line's path starts at its first slash. Lines without one, such as anonymous
    // mappings, are skipped. Any file name holding ".so" counts, so versioned names like
    // "libc.so.6" are kept.
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string name = fs::path(line.substr(slash)).filename().string();
    if (name.find(".so") != std::string::npos) libraries.insert(name);
  }
  return libraries;
}

std::map<std::string, long> ContextSwitches(pid_t pid) {
  std::map<std::string, long> switches;
  for (const auto& task : fs::directory_iterator(ProcOf(pid) / "task")) {
    const std::string thread =
        FirstLine(task.path() / "comm") + " (" + task.path().filename().string() + ")";
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      // Matches both voluntary_ctxt_switches and nonvoluntary_ctxt_switches, so each thread's
      // figure is their sum.
      if (line.find("ctxt_switches:") != std::string::npos) {
        switches[thread] += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return switches;
}

double CpuSeconds(pid_t pid) {
  const std::string all = FirstLine(ProcOf(pid) / "stat");
  // The fields after the command's name, which may hold spaces; utime and stime are the 14th and
  // 15th of the line.
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // The text after ") " starts at field 3, the state. Fields 14 and 15 are utime and stime in
  // clock ticks: 250 ticks at 100 ticks per second gives 2.5 s.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int ConnectionsTo(pid_t pid, const fs::path& socket) {
  std::set<std::string> own;
  for (const auto& descriptor : fs::directory_iterator(ProcOf(pid) / "fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(descriptor.path(), error).string();
    // A descriptor link such as "socket:[12345]" becomes "12345" once the 8-character prefix and
    // the closing bracket are cut off. Links that cannot be read give empty text and are skipped.
    if (target.rfind("socket:[", 0) == 0) own.insert(target.substr(8, target.size() - 9));
  }
  // Each line: kind, state, queues, the local end (its path where it is bound, and its inode),
  // the peer's path and inode.
  std::istringstream lines(Desktop::Run({"ss", "-xH", "state", "connected"}, {}));
  int connections = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string field; words >> field;) fields.push_back(field);
    // A connection counts when some field is the socket's path and the line's last field, the
    // peer's inode, is one of this process's own sockets.
    const bool bound = std::find(fields.begin(), fields.end(), socket.string()) != fields.end();
    if (bound && own.count(fields.back()) > 0) ++connections;
  }
  return connections;
}

}  // namespace Bench
