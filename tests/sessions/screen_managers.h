#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sessions/real_session.h"
#include "sessions/session_bus_client.h"

namespace Sessions {

// A desktop's own manager of blanking, locking and idleness, read through its own interface: which
// programs it holds an inhibition for now.
struct ScreenManager {
  const char* name;     // for messages
  const char* service;  // its bus name
  // The names of the programs whose inhibition it holds (as they gave them); nothing while it
  // does not answer.
  std::optional<std::vector<std::string>> (*inhibitors)(const SessionBusClient& bus);
  // xfce4-power-manager 4.18 ends itself whenever an inhibition ends (released or its holder gone)
  // on an X server without DPMS, as the sessions' Xvfb is: what follows a release cannot be seen.
  bool outlivesRelease = true;
};

// The managers that keep the screen on in the desktop's session, each asked on its own.
std::vector<ScreenManager> ScreenManagers(DesktopKind kind);

// Whether one of the names is Plovix's (programs spell it in their own case).
bool HasPlovix(const std::vector<std::string>& names);

}  // namespace Sessions
