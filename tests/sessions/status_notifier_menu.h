#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sessions/session_bus_client.h"

namespace Sessions {

// One entry of an exported menu as a panel reads it (com.canonical.dbusmenu).
struct MenuEntry {
  int id = 0;
  std::string label;
  bool separator = false;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
};

// A StatusNotifierItem registered with the panel's watcher, and its menu, driven the way the
// panels drive them: the watcher's list, GetLayout and Event "clicked".
class StatusNotifierMenu {
 public:
  // The item whose Id is the one given, once it is registered; nothing otherwise.
  static std::optional<StatusNotifierMenu> Find(const SessionBusClient& bus, const std::string& id);
  // The item that a service exports at the usual path, registered or not; nothing otherwise.
  static std::optional<StatusNotifierMenu> Of(const SessionBusClient& bus,
                                              const std::string& service,
                                              const std::string& itemPath = "/StatusNotifierItem");

  std::vector<MenuEntry> Entries() const;
  // Chooses the entry with that label, as a click in the panel's menu does.
  void Choose(const std::string& label) const;
  // A left click on the icon, as most panels send it.
  void Activate() const;
  const std::string& Service() const { return mService; }
  const std::string& ItemPath() const { return mItemPath; }

 private:
  StatusNotifierMenu(const SessionBusClient& bus, std::string service, std::string itemPath,
                     std::string menuPath);

  const SessionBusClient* mBus;
  std::string mService;
  std::string mItemPath;
  std::string mMenuPath;
};

// The entries one a line: the label, "(disabled)" and a check box ("[x]", "[ ]") where they
// apply, "---" for a separator.
std::string Describe(const std::vector<MenuEntry>& entries);

}  // namespace Sessions
