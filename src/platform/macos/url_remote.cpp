#include "platform/macos/url_remote.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/macos/spawn_attributes.h"

extern char** environ;

namespace Platform::MacOS {

PlovixRemote::Answer UrlRemote::Ask(ModeRequest request) {
  std::vector<std::string> argv{mOpen.string(), "-g",
                                "plovix://" + std::string(ModeRequestName(request))};
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const SpawnAttributes attributes;
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0].c_str(), nullptr, attributes.Get(), pointers.data(), environ) !=
      0) {
    return Answer::Failed;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Answer::Failed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Answer::Done : Answer::Failed;
}

}  // namespace Platform::MacOS
