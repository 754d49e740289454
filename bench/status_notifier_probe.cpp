#include "status_notifier_probe.h"

#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace Bench {
namespace {

using Platform::Linux::GVariantPtr;

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";
constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

void WaitBeforeAsking(Clock::time_point deadline, const char* what) {
  if (Clock::now() > deadline) throw std::runtime_error(what);
  std::this_thread::sleep_for(std::chrono::microseconds(500));
}

// How many entries the top of a GetLayout reply holds.
std::size_t Entries(const GVariantPtr& layout) {
  GVariant* root = g_variant_get_child_value(layout.get(), 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  const std::size_t count = g_variant_n_children(children);
  g_variant_unref(children);
  g_variant_unref(root);
  return count;
}

}  // namespace

StatusNotifierProbe::StatusNotifierProbe(const Desktop::DesktopSession& session)
    : mSession(session), mWatcher(session.BusAddress()), mHost(session.BusAddress()) {
  // A panel's host is on the bus under a name of its own and registers it with the watcher.
  const std::string host = "org.kde.StatusNotifierHost-" + std::to_string(::getpid());
  mHost.Call(kBus, kBusPath, kBus, "RequestName", g_variant_new("(su)", host.c_str(), 4U),
             G_VARIANT_TYPE("(u)"));
  mHost.Call(kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierHost",
             g_variant_new("(s)", host.c_str()), nullptr);
  const GVariantPtr hosted =
      mHost.Property(kWatcher, kWatcherPath, kWatcher, "IsStatusNotifierHostRegistered");
  if (!hosted || g_variant_get_boolean(hosted.get()) == FALSE) {
    throw std::runtime_error("the StatusNotifierWatcher has no host");
  }
}

void StatusNotifierProbe::Expect() {
  mRegistrationsBefore = mWatcher.Registrations();
}

IconSeen StatusNotifierProbe::WaitForIcon(pid_t pid, Clock::time_point deadline) {
  const auto item = mWatcher.WaitForRegistration(mRegistrationsBefore, deadline);
  if (!item) throw std::runtime_error("no item registered with the StatusNotifierWatcher");
  // What a host does next: the item's menu, then the menu's entries. A menu with none yet is
  // not there for the user, so it is asked again.
  GVariantPtr menu;
  while (!(menu = mHost.Property(item->service, item->path, kItem, "Menu"))) {
    WaitBeforeAsking(deadline, "the registered item tells no menu");
  }
  const std::string menuPath = g_variant_get_string(menu.get(), nullptr);
  for (;;) {
    const GVariantPtr layout =
        mHost.Call(item->service, menuPath, kMenu, "GetLayout",
                   g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                   G_VARIANT_TYPE("(u(ia{sv}av))"));
    if (layout && Entries(layout) > 0) break;
    WaitBeforeAsking(deadline, "the registered item's menu has no entries");
  }
  const IconSeen seen{Clock::now(), item->at};
  // The item is the started process's, not one left by a process before it.
  const GVariantPtr owner =
      mHost.Call(kBus, kBusPath, kBus, "GetConnectionUnixProcessID",
                 g_variant_new("(s)", item->sender.c_str()), G_VARIANT_TYPE("(u)"));
  guint32 ownerPid = 0;
  if (owner) g_variant_get(owner.get(), "(u)", &ownerPid);
  if (static_cast<pid_t>(ownerPid) != pid) {
    throw std::runtime_error("an item registered that is not the started program's");
  }
  return seen;
}

}  // namespace Bench
