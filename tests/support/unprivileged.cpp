/*
 * Runs a test body in a forked child, first switching to kNobody as user and group when running as
 * root, and carries the body's returned text back over a pipe. The parent reads until the pipe
 * closes or the deadline passes, then reaps the child, killing it first on timeout. Every failure
 * becomes a text starting with "child ".
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace Support {
namespace {

constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    // A failed or zero-length write stops early, so the parent receives a shortened text.
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

// Groups are cleared and set before the user, because once setuid drops root the process may no
// longer change its groups. A non-root caller succeeds without any change.
bool DropPrivileges() {
  return ::geteuid() != 0 ||
         (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

}  // namespace

std::string RunInChild(const std::function<std::string()>& body, ChildUser user,
                       std::chrono::seconds limit) {
  int channel[2];
  if (::pipe(channel) != 0) return "child could not be started: pipe";
  const pid_t child = ::fork();
  if (child < 0) return "child could not be started: fork";
  if (child == 0) {
    ::close(channel[0]);
    std::string result;
    if (user == ChildUser::Unprivileged && !DropPrivileges()) {
      result = "child could not drop its privileges";
    } else {
      try {
        result = body();
      } catch (const std::exception& e) {
        result = std::string("child threw: ") + e.what();
      }
    }
    WriteAll(channel[1], result);
    ::_exit(0);
  }
  ::close(channel[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string output;
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wanted{channel[0], POLLIN, 0};
    // Remaining time is truncated to whole milliseconds, so 0.4 ms left counts as zero and ends as
    // a timeout without polling.
    const int ready = left.count() <= 0 ? 0 : ::poll(&wanted, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      timedOut = true;
      break;
    }
    char buffer[4096];
    const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
    // Zero means the child's write end closed, usually when it exits; a read error also ends
    // collection.
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(channel[0]);
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (timedOut) return "child did not end within " + std::to_string(limit.count()) + " s";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended abnormally";
  return output;
}

}  // namespace Support
