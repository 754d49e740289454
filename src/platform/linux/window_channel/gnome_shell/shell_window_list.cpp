/*
 * Parses the shell extension's replies. ListWindows replies become ChannelWindow values, and
 * Minimize and Unminimize replies become lists of ids. A reply that is null or of the wrong type
 * yields an empty list. Both readers stop after kMaxWindows children. Windows with unusable ids
 * are dropped, while text fields are cut to kMaxText bytes at a UTF-8 character boundary.
 */
#include "platform/linux/window_channel/gnome_shell/shell_window_list.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace Platform::Linux {
namespace {

// At most kMaxText bytes, never half of a UTF-8 character.
std::string Cut(const char* text) {
  std::string_view view(text);
  if (view.size() > WindowChannel::kMaxText) {
    std::size_t end = WindowChannel::kMaxText;
    while (end > 0 && (static_cast<unsigned char>(view[end]) & 0xC0U) == 0x80U) --end;
    view = view.substr(0, end);
  }
  return std::string(view);
}

bool UsableId(std::string_view id) {
  return !id.empty() && id.size() <= WindowChannel::kMaxId;
}

}  // namespace

std::vector<ChannelWindow> ReadShellWindows(GVariant* reply) {
  std::vector<ChannelWindow> windows;
  if (reply == nullptr || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(a(sssssbbu))"))) {
    return windows;
  }
  GVariant* list = g_variant_get_child_value(reply, 0);
  // Children past kMaxWindows are never read.
  const std::size_t count =
      std::min<std::size_t>(g_variant_n_children(list), WindowChannel::kMaxWindows);
  for (std::size_t index = 0; index < count; ++index) {
    const char* id = nullptr;
    const char* app = nullptr;
    const char* wmClass = nullptr;
    const char* title = nullptr;
    const char* role = nullptr;
    gboolean fullScreen = FALSE;
    gboolean minimised = FALSE;
    guint32 pid = 0;
    g_variant_get_child(list, index, "(&s&s&s&s&sbbu)", &id, &app, &wmClass, &title, &role,
                        &fullScreen, &minimised, &pid);
    // A window is skipped only for its id; overlong text fields are cut instead of dropped.
    if (!UsableId(id)) continue;
    ChannelWindow window;
    window.id = id;
    // The app id goes to instance and the window class to className, which ApplicationOf prefers.
    window.facts.instance = Cut(app);
    window.facts.className = Cut(wmClass);
    window.facts.title = Cut(title);
    window.facts.role = Cut(role);
    window.facts.fullScreen = fullScreen != FALSE;
    window.minimised = minimised != FALSE;
    window.pid = pid;
    windows.push_back(std::move(window));
  }
  g_variant_unref(list);
  return windows;
}

std::vector<std::string> ReadShellIds(GVariant* reply, const std::vector<std::string>& asked) {
  std::vector<std::string> ids;
  if (reply == nullptr || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(as)"))) return ids;
  // Only ids that were asked are returned, each at most once, in the reply's order.
  const std::set<std::string_view> wanted(asked.begin(), asked.end());
  GVariant* list = g_variant_get_child_value(reply, 0);
  const std::size_t count =
      std::min<std::size_t>(g_variant_n_children(list), WindowChannel::kMaxWindows);
  std::set<std::string_view> seen;
  // Stops as soon as every asked id has been seen.
  for (std::size_t index = 0; index < count && seen.size() < wanted.size(); ++index) {
    const char* id = nullptr;
    g_variant_get_child(list, index, "&s", &id);
    const auto known = wanted.find(id);
    if (known != wanted.end() && seen.insert(*known).second) ids.emplace_back(id);
  }
  g_variant_unref(list);
  return ids;
}

}  // namespace Platform::Linux
