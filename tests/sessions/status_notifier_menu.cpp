#include "sessions/status_notifier_menu.h"

#include <stdexcept>

namespace Sessions {
namespace {

using Platform::Linux::GVariantPtr;

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";

MenuEntry EntryOf(GVariant* layout) {
  MenuEntry entry;
  gint32 id = 0;
  GVariant* properties = nullptr;
  GVariant* children = nullptr;
  g_variant_get(layout, "(i@a{sv}@av)", &id, &properties, &children);
  entry.id = id;
  GVariantIter iter;
  g_variant_iter_init(&iter, properties);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    const std::string name = key;
    if (name == "label") entry.label = g_variant_get_string(value, nullptr);
    if (name == "type")
      entry.separator = std::string(g_variant_get_string(value, nullptr)) == "separator";
    if (name == "enabled") entry.enabled = g_variant_get_boolean(value) != FALSE;
    if (name == "toggle-type") entry.checkable = true;
    if (name == "toggle-state") entry.checked = g_variant_get_int32(value) == 1;
    g_variant_unref(value);
  }
  g_variant_unref(properties);
  g_variant_unref(children);
  return entry;
}

}  // namespace

StatusNotifierMenu::StatusNotifierMenu(const SessionBusClient& bus, std::string service,
                                       std::string itemPath, std::string menuPath)
    : mBus(&bus),
      mService(std::move(service)),
      mItemPath(std::move(itemPath)),
      mMenuPath(std::move(menuPath)) {}

std::optional<StatusNotifierMenu> StatusNotifierMenu::Find(const SessionBusClient& bus,
                                                           const std::string& id) {
  const GVariantPtr items =
      bus.Property(kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisteredStatusNotifierItems");
  if (!items) return std::nullopt;
  GVariantIter iter;
  g_variant_iter_init(&iter, items.get());
  const gchar* registered = nullptr;
  while (g_variant_iter_next(&iter, "&s", &registered)) {
    // "service/path" ("service@/path" on GNOME's AppIndicator extension), or a bare service at
    // the usual path.
    const std::string text = registered;
    const auto slash = text.find('/');
    std::string service = text.substr(0, slash);
    if (!service.empty() && service.back() == '@') service.pop_back();
    const std::string path =
        slash == std::string::npos ? "/StatusNotifierItem" : text.substr(slash);
    const GVariantPtr itemId = bus.Property(service, path, kItem, "Id");
    if (!itemId || std::string(g_variant_get_string(itemId.get(), nullptr)) != id) continue;
    if (auto menu = Of(bus, service, path)) return menu;
  }
  return std::nullopt;
}

std::optional<StatusNotifierMenu> StatusNotifierMenu::Of(const SessionBusClient& bus,
                                                         const std::string& service,
                                                         const std::string& itemPath) {
  const GVariantPtr menu = bus.Property(service, itemPath, kItem, "Menu");
  if (!menu) return std::nullopt;
  return StatusNotifierMenu(bus, service, itemPath, g_variant_get_string(menu.get(), nullptr));
}

std::vector<MenuEntry> StatusNotifierMenu::Entries() const {
  mBus->Call(mService, mMenuPath, kMenu, "AboutToShow", g_variant_new("(i)", 0),
             G_VARIANT_TYPE("(b)"));
  const GVariantPtr reply =
      mBus->Call(mService, mMenuPath, kMenu, "GetLayout",
                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                 G_VARIANT_TYPE("(u(ia{sv}av))"));
  if (!reply) throw std::runtime_error("the menu could not be read");
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply.get(), "(u@(ia{sv}av))", &revision, &root);
  std::vector<MenuEntry> entries;
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    entries.push_back(EntryOf(child));
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  return entries;
}

void StatusNotifierMenu::Choose(const std::string& label) const {
  for (const MenuEntry& entry : Entries()) {
    if (entry.label != label) continue;
    mBus->Call(mService, mMenuPath, kMenu, "Event",
               g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_string(""), 0U), nullptr);
    return;
  }
  throw std::runtime_error("no menu entry \"" + label + "\"");
}

void StatusNotifierMenu::Activate() const {
  mBus->Call(mService, mItemPath, kItem, "Activate", g_variant_new("(ii)", 600, 10), nullptr);
}

std::string Describe(const std::vector<MenuEntry>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    text += entry.separator ? "---" : entry.label;
    if (!entry.separator && !entry.label.empty() && entry.label.find('\n') == std::string::npos) {
      text += entry.enabled ? "" : " (disabled)";
      text += entry.checkable ? (entry.checked ? " [x]" : " [ ]") : "";
    }
    text += "\n";
  }
  return text;
}

}  // namespace Sessions
