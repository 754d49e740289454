#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Bench {

// What /proc tells of a running process.

// The peak resident set (VmHWM) so far, in MiB.
double PeakResidentMiB(pid_t pid);
// The resident set now (VmRSS), in MiB.
double ResidentMiB(pid_t pid);
// How many file descriptors it has open now.
int OpenDescriptors(pid_t pid);
// The names of its threads now: the main thread's, then the others' in order.
std::vector<std::string> ThreadNames(pid_t pid);
// The file names of the shared libraries it has mapped now.
std::set<std::string> MappedLibraries(pid_t pid);
// Context switches of every thread so far, by thread name and id.
std::map<std::string, long> ContextSwitches(pid_t pid);
// User and system CPU time so far.
double CpuSeconds(pid_t pid);
// How many of its sockets are connected to the Unix socket at the path now, as ss tells: the
// peers of the daemon's ends there.
int ConnectionsTo(pid_t pid, const std::filesystem::path& socket);

}  // namespace Bench
