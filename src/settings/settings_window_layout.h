#pragma once

#include "platform/control_properties.h"
#include "platform/window_properties.h"

// The settings window's design-time properties and those of its ten controls.
namespace Settings::SettingsWindowLayout {

Platform::WindowProperties Window();

Platform::ControlProperties ChkHideDesktopIcons();
Platform::ControlProperties ChkDisableNotifications();
Platform::ControlProperties ChkHideActiveApps();
Platform::ControlProperties LblPresentationOptions();
Platform::ControlProperties LblAppOptions();
Platform::ControlProperties ChkLaunchAtLogin();
Platform::ControlProperties LblVisitWebsite();
Platform::ControlProperties BtnClose();
Platform::ControlProperties LblAutomatic();
Platform::ControlProperties ChkAutoPresentationMode();
Platform::ControlProperties ChkAutoPresentationModeWhenSharing();

}  // namespace Settings::SettingsWindowLayout
