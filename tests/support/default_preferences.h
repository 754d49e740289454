#pragma once

namespace Support {

// The preferences file as the first save after a first start writes it.
inline constexpr const char* kDefaultPreferencesFile =
    "{\n"
    "  \"DisableNotifications\":true,\n"
    "  \"HideActiveApps\":true,\n"
    "  \"HideDesktopIcons\":true,\n"
    "  \"AppLaunchAtLogin\":false\n"
    "}\n";

}  // namespace Support
