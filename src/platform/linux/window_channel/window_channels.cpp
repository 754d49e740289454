#include "platform/linux/window_channel/window_channels.h"

#include "platform/linux/wayland_session.h"
#include "platform/linux/window_channel/gnome_shell/shell_extension_channel.h"
#include "platform/linux/window_channel/kwin/kwin_script_channel.h"

namespace Platform::Linux {

std::vector<std::unique_ptr<WindowChannel>> SessionWindowChannels(DebugLog& log) {
  std::vector<std::unique_ptr<WindowChannel>> channels;
  if (!IsWaylandSession()) return channels;
  channels.push_back(std::make_unique<KWinScriptChannel>(log));
  channels.push_back(std::make_unique<ShellExtensionChannel>(log));
  return channels;
}

}  // namespace Platform::Linux
