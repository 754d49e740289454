/*
 * Describes the settings window and its controls as property values, one function per control,
 * which SettingsWindow hands to the window factory. Controls sit in a column 20 pixels from the
 * left edge, with rows 32 pixels apart inside each group.
 */
#include "settings/settings_window_layout.h"

#include <string>

namespace Settings::SettingsWindowLayout {
namespace {

// Fills only the name, text, position, size and tab index; every other field keeps
// ControlProperties' defaults.
Platform::ControlProperties Control(std::string name, std::string text, int left, int top,
                                    int width, int height, int tabIndex) {
  Platform::ControlProperties properties;
  properties.name = std::move(name);
  properties.text = std::move(text);
  properties.left = left;
  properties.top = top;
  properties.width = width;
  properties.height = height;
  properties.tabIndex = tabIndex;
  return properties;
}

}  // namespace

Platform::WindowProperties Window() {
  Platform::WindowProperties window;
  window.width = 339;
  window.height = 403;
  window.minWidth = 64;
  window.minHeight = 64;
  window.maxWidth = 32000;
  window.maxHeight = 32000;
  window.frame = Platform::kFrameGlobalFloating;
  window.title = "Plovix Settings";
  window.closeButton = true;
  window.resizeable = false;
  window.maximizeButton = false;
  window.minimizeButton = false;
  window.fullScreenButton = false;
  window.composite = false;
  window.macProcID = 0;
  window.fullScreen = false;
  window.liveResize = true;
  window.placement = Platform::kPlacementMainScreen;
  // The constructor shows the window only when this is true.
  window.visible = true;
  window.hasBackColor = false;
  window.backColor = {255, 255, 255};
  window.menuBarVisible = true;
  return window;
}

Platform::ControlProperties ChkHideDesktopIcons() {
  // Rows 52, 84 and 116 follow the heading at 20 in steps of 32.
  return Control("chkHideDesktopIcons", "Hide Desktop Icons", 20, 52, 200, 20, 0);
}

Platform::ControlProperties ChkDisableNotifications() {
  return Control("chkDisableNotifications", "Disable Notifications", 20, 84, 200, 20, 1);
}

Platform::ControlProperties ChkHideActiveApps() {
  return Control("chkHideActiveApps", "Hide Active Apps", 20, 116, 200, 20, 2);
}

Platform::ControlProperties LblPresentationOptions() {
  return Control("lblPresentationOptions", "Presentation Options", 20, 20, 200, 20, 3);
}

Platform::ControlProperties LblAppOptions() {
  // A gap of 52 after the last presentation box (116 + 52 = 168) starts the next group, and the
  // same gap recurs at 252.
  return Control("lblAppOptions", "App Options", 20, 168, 200, 20, 4);
}

Platform::ControlProperties ChkLaunchAtLogin() {
  return Control("chkLaunchAtLogin", "Launch Plovix at Login", 20, 200, 212, 20, 5);
}

Platform::ControlProperties LblVisitWebsite() {
  // The bottom row at 363 ends at 383, leaving 20 pixels above the window's 403-pixel height.
  return Control("lblVisitWebsite", "Visit Website", 20, 363, 145, 20, 6);
}

Platform::ControlProperties BtnClose() {
  // Its right edge, 239 + 80 = 319, leaves the same 20-pixel margin inside the 339-pixel width.
  return Control("btnClose", "Close", 239, 363, 80, 20, 7);
}

// The automatic switch sits in the free space between the login box and the bottom row, so that
// the eight controls before it keep their places.
Platform::ControlProperties LblAutomatic() {
  return Control("lblAutomatic", "Automatic", 20, 252, 200, 20, 8);
}

Platform::ControlProperties ChkAutoPresentationMode() {
  // Wider than the earlier boxes, at 260, to fit its longer caption.
  return Control("chkAutoPresentationMode", "Switch On When Presenting", 20, 284, 260, 20, 9);
}

Platform::ControlProperties ChkAutoPresentationModeWhenSharing() {
  return Control("chkAutoPresentationModeWhenSharing", "Switch On When Sharing the Screen", 20, 316,
                 260, 20, 10);
}

}  // namespace Settings::SettingsWindowLayout
