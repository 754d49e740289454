#pragma once

#include <memory>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/window_channel/window_channel.h"

namespace Platform::Linux {

// The window channels of this session: on Wayland, KWin's scripts and Plovix's GNOME Shell
// extension, each of which is used only where its desktop runs (only KWin's where
// XDG_CURRENT_DESKTOP names KDE, only the shell's where it names GNOME); none on X11, where Plovix
// reads and minimises windows itself. Making them connects to nothing.
std::vector<std::unique_ptr<WindowChannel>> SessionWindowChannels(DebugLog& log);

}  // namespace Platform::Linux
