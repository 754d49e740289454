#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sessions/session_bus_client.h"

namespace Sessions {

// A monitor as GNOME's display server (mutter) shows it: its connector and its current mode.
struct DisplayMonitor {
  std::string connector;
  std::string mode;
  int width = 0;
};

// What mutter's org.gnome.Mutter.DisplayConfig says now: its serial, the monitors and, for each
// logical monitor, the connectors it shows.
struct DisplayState {
  std::uint32_t serial = 0;
  std::vector<DisplayMonitor> monitors;
  std::vector<std::vector<std::string>> logicalMonitors;
};

std::optional<DisplayState> CurrentDisplays(const SessionBusClient& bus);
// Sets the monitors up until the session ends (ApplyMonitorsConfig's temporary method, which asks
// no confirmation): one logical monitor for each group, side by side from the left, each showing
// its monitors at their current modes. Whether mutter took it.
bool ArrangeDisplays(const SessionBusClient& bus, const DisplayState& now,
                     const std::vector<std::vector<DisplayMonitor>>& groups);

}  // namespace Sessions
