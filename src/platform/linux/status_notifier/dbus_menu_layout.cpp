/*
 * Maps a flat entry list onto dbusmenu ids, property dictionaries and a GetLayout tree. Ids are
 * indices shifted by one so the root keeps 0, and DBusMenuIndex undoes the shift. DBusMenuLayout
 * uses it to answer either for one entry or for the root with every entry as a leaf child.
 */
#include "platform/linux/status_notifier/dbus_menu_layout.h"

#include <string>

namespace Platform::Linux {
namespace {

// dbusmenu reads an underscore as the mark of an access key; a literal one is doubled.
QString Label(const std::string& text) {
  // Doubling keeps a literal underscore literal: "a_b" is sent as "a__b".
  std::string label;
  for (const char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return QString::fromStdString(label);
}

}  // namespace

// Index 0 becomes id 1, leaving 0 for the root.
int DBusMenuId(std::size_t index) {
  return static_cast<int>(index) + 1;
}

bool DBusMenuIndex(int id, std::size_t count, std::size_t& index) {
  // The id is checked to be positive before the cast. With count 3, ids 1 to 3 pass, while 0,
  // negatives and 4 fail.
  if (id <= kDBusMenuRoot || static_cast<std::size_t>(id) > count) return false;
  index = static_cast<std::size_t>(id) - 1;
  return true;
}

VariantDict DBusMenuProperties(const ExportedEntry& entry) {
  VariantDict properties;
  if (entry.separator) {
    properties.Add(QStringLiteral("type"), QStringLiteral("separator"));
    return properties;
  }
  properties.Add(QStringLiteral("label"), Label(entry.label));
  if (!entry.enabled) properties.Add(QStringLiteral("enabled"), false);
  if (entry.checkable) {
    properties.Add(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
    properties.Add(QStringLiteral("toggle-state"), entry.checked ? 1 : 0);
  }
  return properties;
}

DBusMenuNode DBusMenuLayout(const std::vector<ExportedEntry>& entries, int parent, int depth) {
  std::size_t index = 0;
  // Entries have no submenus, so an entry id gets that entry alone, with no children.
  if (DBusMenuIndex(parent, entries.size(), index)) {
    return {parent, DBusMenuProperties(entries[index]), {}};
  }
  DBusMenuNode root{kDBusMenuRoot, {}, {}};
  root.properties.Add(QStringLiteral("children-display"), QStringLiteral("submenu"));
  // A depth of 0 asks for the root only. A depth of -1 or more adds the single level of entries.
  if (depth != 0) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      root.children.push_back({DBusMenuId(i), DBusMenuProperties(entries[i]), {}});
    }
  }
  return root;
}

}  // namespace Platform::Linux
