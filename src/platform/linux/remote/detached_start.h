#pragma once

#include <sys/types.h>

#include <string>

namespace Platform::Linux {

// Starts the program without arguments as a launcher does: in a session of its own, so that no
// terminal's hang-up or job control reaches it, with no standard input or output. Its standard
// error stays the systemd journal's where this process writes there (JOURNAL_STREAM names it), so
// that its debug log is kept; any other is let go, so that a caller reading this process's output
// to its end is not held up by it. The process id, or -1 when it could not be started.
pid_t StartDetached(const std::string& program);

}  // namespace Platform::Linux
