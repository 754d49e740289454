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
// Presentation mode switches on by itself when a presentation starts, and off when it ends.
inline constexpr Option AutoPresentationMode{"AutoPresentationMode", false};
// Presentation mode switches on by itself while the screen is shared, and off when the share ends.
inline constexpr Option AutoPresentationModeWhenSharing{"AutoPresentationModeWhenSharing", false};

// The options a new preferences file holds, in the order the defaults are assigned. The
// automatic switch is not among them: it is written only once the user has set it, so that the
// file of a user who never did stays as it was before the option existed.
inline constexpr std::array<Option, 4> InNewFile{DisableNotifications, HideActiveApps,
                                                 HideDesktopIcons, AppLaunchAtLogin};

}  // namespace Options
}  // namespace PreferencesModule
