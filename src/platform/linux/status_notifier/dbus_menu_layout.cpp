#include "platform/linux/status_notifier/dbus_menu_layout.h"

#include <string>

namespace Platform::Linux {
namespace {

// dbusmenu reads an underscore as the mark of an access key; a literal one is doubled.
std::string Label(const std::string& text) {
  std::string label;
  for (const char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

GVariant* Node(int id, GVariant* properties, GVariant* children) {
  return g_variant_new("(i@a{sv}@av)", id, properties, children);
}

GVariant* NoChildren() {
  return g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0);
}

}  // namespace

int DBusMenuId(std::size_t index) {
  return static_cast<int>(index) + 1;
}

bool DBusMenuIndex(int id, std::size_t count, std::size_t& index) {
  if (id <= kDBusMenuRoot || static_cast<std::size_t>(id) > count) return false;
  index = static_cast<std::size_t>(id) - 1;
  return true;
}

GVariant* DBusMenuProperties(const ExportedEntry& entry) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  if (entry.separator) {
    g_variant_builder_add(&builder, "{sv}", "type", g_variant_new_string("separator"));
    return g_variant_builder_end(&builder);
  }
  g_variant_builder_add(&builder, "{sv}", "label",
                        g_variant_new_string(Label(entry.label).c_str()));
  if (!entry.enabled)
    g_variant_builder_add(&builder, "{sv}", "enabled", g_variant_new_boolean(FALSE));
  if (entry.checkable) {
    g_variant_builder_add(&builder, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
    g_variant_builder_add(&builder, "{sv}", "toggle-state",
                          g_variant_new_int32(entry.checked ? 1 : 0));
  }
  return g_variant_builder_end(&builder);
}

GVariant* DBusMenuLayout(const std::vector<ExportedEntry>& entries, int parent, int depth) {
  std::size_t index = 0;
  if (DBusMenuIndex(parent, entries.size(), index)) {
    return Node(parent, DBusMenuProperties(entries[index]), NoChildren());
  }
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (depth != 0) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      g_variant_builder_add(&children, "v",
                            Node(DBusMenuId(i), DBusMenuProperties(entries[i]), NoChildren()));
    }
  }
  return Node(kDBusMenuRoot, g_variant_builder_end(&properties), g_variant_builder_end(&children));
}

}  // namespace Platform::Linux
