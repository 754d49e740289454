#include "platform/linux/window_channel/window_channels.h"

#include <cstdlib>
#include <string_view>

#include "platform/linux/wayland_session.h"
#include "platform/linux/window_channel/gnome_shell/shell_extension_channel.h"
#include "platform/linux/window_channel/kwin/kwin_script_channel.h"

namespace Platform::Linux {
namespace {

// Whether XDG_CURRENT_DESKTOP, a list such as "ubuntu:GNOME", names the desktop.
bool CurrentDesktopIs(std::string_view desktop) {
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  std::string_view list = value != nullptr ? value : "";
  while (!list.empty()) {
    const std::size_t end = list.find(':');
    if (list.substr(0, end) == desktop) return true;
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return false;
}

}  // namespace

std::vector<std::unique_ptr<WindowChannel>> SessionWindowChannels(DebugLog& log) {
  std::vector<std::unique_ptr<WindowChannel>> channels;
  if (!IsWaylandSession()) return channels;
  // Where the session names its desktop, only that desktop's channel: on GNOME a program that
  // took KWin's name would otherwise be asked first, and be believed.
  const bool kde = CurrentDesktopIs("KDE");
  const bool gnome = CurrentDesktopIs("GNOME");
  if (kde || !gnome) channels.push_back(std::make_unique<KWinScriptChannel>(log));
  if (gnome || !kde) channels.push_back(std::make_unique<ShellExtensionChannel>(log));
  return channels;
}

}  // namespace Platform::Linux
