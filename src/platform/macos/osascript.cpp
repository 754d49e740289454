#include "platform/macos/osascript.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io_error.h"
#include "platform/macos/spawn_attributes.h"

extern char** environ;

namespace Platform::MacOS {
namespace {

// A script that does not read its input must not end the application through SIGPIPE: the
// signal is held back while writing and a pending one is taken away afterwards.
class HoldBrokenPipeSignal {
 public:
  HoldBrokenPipeSignal() {
    sigemptyset(&mPipe);
    sigaddset(&mPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &mPipe, &mPrevious);
  }
  ~HoldBrokenPipeSignal() {
    // A failed write raises SIGPIPE at the writing thread: pending here, sigwait takes it at once.
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      int taken = 0;
      sigwait(&mPipe, &taken);
    }
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
  }
  HoldBrokenPipeSignal(const HoldBrokenPipeSignal&) = delete;
  HoldBrokenPipeSignal& operator=(const HoldBrokenPipeSignal&) = delete;

 private:
  sigset_t mPipe;
  sigset_t mPrevious;
};

// A pipe whose ends no program started later inherits; the child's ends reach it through dup2,
// which clears the flag. macOS has no pipe2, but Plovix starts its helper programs from the main
// thread alone, so none can start between pipe and fcntl.
bool MakePipe(int (&ends)[2]) {
  if (::pipe(ends) != 0) return false;
  for (const int end : ends) ::fcntl(end, F_SETFD, FD_CLOEXEC);
  return true;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the script stopped reading: what it did with the rest is its own affair
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string RunOsascript(const std::filesystem::path& osascript, std::string_view script,
                         const std::vector<std::string>& arguments) {
  int input[2];
  int output[2];
  if (!MakePipe(input)) throw IOError("Cannot run osascript: no pipe");
  if (!MakePipe(output)) {
    ::close(input[0]);
    ::close(input[1]);
    throw IOError("Cannot run osascript: no pipe");
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  // "-" reads the program from standard input; what follows are the script's arguments.
  std::vector<std::string> argv{osascript.string(), "-"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  const SpawnAttributes attributes;
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, argv[0].c_str(), &actions, attributes.Get(), pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  if (error != 0) {
    ::close(input[1]);
    ::close(output[0]);
    throw IOError("Cannot run " + argv[0] + ": " + std::strerror(error));
  }

  {
    HoldBrokenPipeSignal hold;
    WriteAll(input[1], script);
    ::close(input[1]);
  }
  std::string printed;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(output[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    printed.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return printed;
}

}  // namespace Platform::MacOS
