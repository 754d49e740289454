#pragma once

#include <optional>

namespace Platform::Linux {

// GNOME's own colour-scheme setting: true for "prefer-dark", false for "prefer-light", none for
// "default" (no preference) or where the setting is not installed.
std::optional<bool> GnomePrefersDark();

}  // namespace Platform::Linux
