#include "desktop/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace Desktop {
namespace {

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

Ending EndingOf(int status) {
  if (WIFEXITED(status)) return {WEXITSTATUS(status), std::nullopt};
  return {std::nullopt, WIFSIGNALED(status) ? std::optional<int>(WTERMSIG(status)) : std::nullopt};
}

void Redirect(posix_spawn_file_actions_t& actions, int fd,
              const std::optional<std::filesystem::path>& file) {
  posix_spawn_file_actions_addopen(&actions, fd, file ? file->c_str() : "/dev/null",
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::optional<std::filesystem::path>& output,
                 const std::optional<std::filesystem::path>& errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  Redirect(actions, 1, output);
  Redirect(actions, 2, errors);
  auto args = Pointers(argv);
  auto env = Pointers(environment);
  const int error =
      posix_spawnp(&mPid, argv.at(0).c_str(), &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argv.at(0));
}

// Asked to end first, so that an X server removes its lock and socket; made to end if it will not.
Process::~Process() {
  if (!Running()) return;
  Signal(SIGTERM);
  if (WaitFor(std::chrono::seconds(3))) return;
  Signal(SIGKILL);
  WaitFor(std::chrono::seconds(5));
}

void Process::Signal(int signal) const {
  if (mPid > 0) ::kill(mPid, signal);
}

std::optional<Ending> Process::WaitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!mEnding) {
    int status = 0;
    const pid_t done = ::waitpid(mPid, &status, WNOHANG);
    if (done == mPid) {
      mEnding = EndingOf(status);
      break;
    }
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return mEnding;
}

bool Process::Running() {
  return !WaitFor(std::chrono::milliseconds(0));
}

std::string Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto args = Pointers(argv);
  auto env = Pointers(environment);
  pid_t pid = -1;
  const int error =
      posix_spawnp(&pid, argv.at(0).c_str(), &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(channel[1]);
  if (error != 0) {
    ::close(channel[0]);
    throw std::runtime_error("cannot start " + argv.at(0));
  }
  std::string output;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0) output.append(buffer, count);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv.at(0) + " failed");
  }
  return output;
}

}  // namespace Desktop
