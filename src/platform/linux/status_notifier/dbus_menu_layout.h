#pragma once

#include <cstddef>
#include <vector>

#include "platform/linux/status_notifier/status_notifier_source.h"
#include "platform/linux/status_notifier/status_notifier_types.h"

namespace Platform::Linux {

// The com.canonical.dbusmenu view of a flat menu: the root has id 0, the entries 1, 2, … in
// order.
constexpr int kDBusMenuRoot = 0;
int DBusMenuId(std::size_t index);
// The entry index of an id; false for the root or an id past the end.
bool DBusMenuIndex(int id, std::size_t count, std::size_t& index);

// An entry's properties (a{sv}); only those that differ from dbusmenu's defaults.
VariantDict DBusMenuProperties(const ExportedEntry& entry);
// GetLayout's layout (ia{sv}av) below the parent, down to the depth (-1: all).
DBusMenuNode DBusMenuLayout(const std::vector<ExportedEntry>& entries, int parent, int depth);

}  // namespace Platform::Linux
