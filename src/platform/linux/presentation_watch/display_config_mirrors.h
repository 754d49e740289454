#pragma once

#include <QDBusMessage>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Platform::Linux {

// A monitor as GNOME's display server (mutter) names it: connector, vendor, product and serial.
using MonitorSpec = std::array<std::string, 4>;
// The monitors of one logical monitor that show the same picture.
using MirrorSet = std::set<MonitorSpec>;

// The mirrored logical monitors of an answer to org.gnome.Mutter.DisplayConfig.GetCurrentState:
// those that list more than one monitor. Nothing for an answer that mutter does not give: another
// type, a monitor listed twice or missing from the monitors, more monitors than any desk has.
std::optional<std::vector<MirrorSet>> DisplayConfigMirrors(const QDBusMessage& reply);

}  // namespace Platform::Linux
