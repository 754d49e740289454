#pragma once

#include <cstdint>

namespace PModule {

// The tag of each status menu entry: the only way the application tells the entries apart.
// Separators carry no tag of their own and read as ModeStatus.
enum class MenuItemsTag : std::int64_t {
  ModeStatus = 0,
  ModeToggle = 1,
  HideDesktopIcons = 2,
  DisableNotifications = 3,
  HideActiveApps = 4,
  Settings = 5,
  Exit = 6,
};

}  // namespace PModule
