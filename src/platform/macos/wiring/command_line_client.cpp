#include "platform/wiring/command_line_client.h"

#include "platform/macos/url_remote.h"

namespace Platform {

int AskRunningPlovix(int& /*argc*/, char** /*argv*/, GiveUpLines /*lines: no bus is waited for*/,
                     const std::function<int(PlovixRemote& remote)>& ask) {
  MacOS::UrlRemote remote("/usr/bin/open");
  return ask(remote);
}

}  // namespace Platform
