#pragma once

#include <functional>
#include <string_view>

#include "platform/plovix_remote.h"

namespace Platform {

// What a command writes where the system's client gives up waiting: for the session bus itself,
// or for the running Plovix.
struct GiveUpLines {
  std::string_view busSilent;
  std::string_view noAnswer;
};

// Carries out a command of the command line against the running Plovix, without a display: ask
// talks to it through the system's remote and gives the exit code, which this returns or ends the
// process with. The lines' text must last as long as the process: a signal handler may write it.
int AskRunningPlovix(int& argc, char** argv, GiveUpLines lines,
                     const std::function<int(PlovixRemote& remote)>& ask);

}  // namespace Platform
