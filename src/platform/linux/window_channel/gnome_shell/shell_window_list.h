#pragma once

#include <gio/gio.h>

#include <vector>

#include "platform/linux/window_channel/window_channel.h"

namespace Platform::Linux {

// The windows of the shell extension's ListWindows answer, "(a(sssssbbu))": id, application id,
// window class, title, role, full screen, minimised, process id. At most kMaxWindows are read,
// each text cut to kMaxText bytes; an entry without an id, or with one longer than kMaxId, is
// skipped.
std::vector<ChannelWindow> ReadShellWindows(GVariant* reply);

// The ids of a Minimize or Unminimize answer, "(as)", that were among those asked for.
std::vector<std::string> ReadShellIds(GVariant* reply, const std::vector<std::string>& asked);

}  // namespace Platform::Linux
