/*
 * Reads the session's environment: a non-empty WAYLAND_DISPLAY, or XDG_SESSION_TYPE exactly
 * "wayland", marks a Wayland session.
 */
#include "platform/linux/wayland_session.h"

#include <cstdlib>
#include <string_view>

namespace Platform::Linux {

bool IsWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display != nullptr && *display != '\0') return true;
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return type != nullptr && std::string_view(type) == "wayland";
}

}  // namespace Platform::Linux
