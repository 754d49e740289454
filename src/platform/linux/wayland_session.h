#pragma once

namespace Platform::Linux {

// Whether the desktop session is a Wayland one, whatever display Qt itself uses (Plovix may run on
// the session's Xwayland): there only the desktop's window manager can look at and minimise other
// programs' windows.
bool IsWaylandSession();

}  // namespace Platform::Linux
