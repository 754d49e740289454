#include "platform/macos/caffeinate_keeper.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/macos/spawn_attributes.h"

extern char** environ;

namespace Platform::MacOS {

CaffeinateKeeper::~CaffeinateKeeper() {
  Release();
}

bool CaffeinateKeeper::KeepOn() {
  if (mPid > 0) {
    // Still holding, unless it ended on its own meanwhile.
    if (::waitpid(mPid, nullptr, WNOHANG) == 0) return true;
    mPid = -1;
  }
  // -d the display, -i the system idle sleep, -w until Plovix's process ends.
  std::vector<std::string> argv{mCaffeinate.string(), "-d", "-i", "-w", std::to_string(::getpid())};
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const SpawnAttributes attributes;
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, argv[0].c_str(), &actions, attributes.Get(), pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  mPid = pid;
  return true;
}

void CaffeinateKeeper::Release() {
  if (mPid <= 0) return;
  ::kill(mPid, SIGTERM);
  while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
  }
  mPid = -1;
}

}  // namespace Platform::MacOS
