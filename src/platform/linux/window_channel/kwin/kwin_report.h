#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/window_channel/window_channel.h"

namespace Platform::Linux {

// What Plovix's KWin scripts send back, read as untrusted text: a JSON array of windows (id, app,
// cls, title, role, fs, min, pid) or of window ids. Everything kept is bounded as WindowChannel
// says; a report that is not such an array is refused whole.

// Whether the text is a window id as KWin gives it: a UUID in braces.
bool IsKWinWindowId(std::string_view id);
// Whether the text is a unique bus name such as ":1.234", safe to put into a script.
bool IsUniqueBusName(std::string_view name);

// The windows reported, at most kMaxWindows; those without a valid id are left out.
std::optional<std::vector<ChannelWindow>> ReadKWinWindows(std::string_view json);
// The ids reported that are among those asked about, each once.
std::optional<std::vector<std::string>> ReadKWinIds(std::string_view json,
                                                    const std::vector<std::string>& asked);

}  // namespace Platform::Linux
