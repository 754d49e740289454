#pragma once

#include <array>
#include <string_view>

namespace PreferencesModule {

// One of the application's boolean options: its key in the preferences file and its default.
struct Option {
  std::string_view key;
  bool defaultValue;
};

namespace Options {

inline constexpr Option DisableNotifications{"DisableNotifications", true};
inline constexpr Option HideActiveApps{"HideActiveApps", true};
inline constexpr Option HideDesktopIcons{"HideDesktopIcons", true};
inline constexpr Option AppLaunchAtLogin{"AppLaunchAtLogin", false};

// In the order the defaults are assigned, which is the order of the members in a new file.
inline constexpr std::array<Option, 4> All{DisableNotifications, HideActiveApps, HideDesktopIcons,
                                           AppLaunchAtLogin};

}  // namespace Options
}  // namespace PreferencesModule
