#include "platform/linux/window_channel/window_channels.h"

#include "platform/linux/wayland_session.h"

namespace Platform::Linux {

std::vector<std::unique_ptr<WindowChannel>> SessionWindowChannels(DebugLog& /*log*/) {
  std::vector<std::unique_ptr<WindowChannel>> channels;
  if (!IsWaylandSession()) return channels;
  return channels;
}

}  // namespace Platform::Linux
