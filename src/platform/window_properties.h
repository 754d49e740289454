#pragma once

#include <string>

#include "platform/color.h"

namespace Platform {

// Window frame types and placements as the window properties give them.
inline constexpr int kFrameGlobalFloating = 7;
inline constexpr int kPlacementMainScreen = 2;

// The design-time properties of a window; width and height are those of its content area.
struct WindowProperties {
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 0;
  int maxHeight = 0;
  int frame = 0;
  std::string title;
  bool closeButton = true;
  bool resizeable = true;
  bool maximizeButton = true;
  bool minimizeButton = true;
  bool fullScreenButton = false;
  bool composite = false;
  int macProcID = 0;
  bool fullScreen = false;
  bool liveResize = true;
  int placement = 0;
  bool visible = true;
  bool hasBackColor = false;
  Color backColor{255, 255, 255};
  bool menuBarVisible = true;
};

}  // namespace Platform
