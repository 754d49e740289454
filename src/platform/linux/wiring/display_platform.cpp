// GNOME on Wayland draws no title bar for a Wayland window of Qt's (mutter has no server-side
// decorations), so Qt's would draw a frame of its own that looks like no other window there: the
// settings window runs on the session's Xwayland instead, with GNOME's own title bar, as it does
// where Qt's Wayland plugin is not installed. Other programs' windows are reached through the
// window channels either way; on Plasma, KWin decorates Qt's Wayland windows itself.

#include <cstdlib>
#include <string_view>

#include "platform/linux/wayland_session.h"
#include "platform/wiring/system_wiring.h"

namespace Platform {

void ChooseDisplayPlatform() {
  if (std::getenv("QT_QPA_PLATFORM") != nullptr) return;
  const char* display = std::getenv("DISPLAY");
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (display == nullptr || *display == '\0' || desktop == nullptr) return;
  if (!Linux::IsWaylandSession() ||
      std::string_view(desktop).find("GNOME") == std::string_view::npos) {
    return;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 0);
}

}  // namespace Platform
