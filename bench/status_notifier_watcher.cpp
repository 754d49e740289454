/*
 * Serves org.kde.StatusNotifierWatcher through a FakeDBusService. Each call on the object,
 * property reads included, goes to Answer, which reads through Property or passes a registration
 * to AddItem or AddHost; a name leaving the bus goes to Forget. All shared state is guarded by
 * mMutex. AddItem appends to both mItems and mRegistrations, while Forget removes only from mItems
 * and mHosts, so mRegistrations only grows and its indices stay stable for WaitForRegistration.
 * Every signal is emitted after the lock is released.
 */
#include "status_notifier_watcher.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>

namespace Bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kName = "org.kde.StatusNotifierWatcher";
constexpr const char* kPath = "/StatusNotifierWatcher";
// Where an item is that registers by its bus name alone.
constexpr const char* kItemPath = "/StatusNotifierItem";

// The interface description handed to the service. Answer reads every registration as one string,
// which matches the single in-argument declared for both methods here.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

// The names GetAll reports, in this order. A property added to the introspection must also be
// listed here and handled in Property, or GetAll leaves it out.
constexpr std::array<const char*, 3> kProperties{
    "RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"};

// The service and path joined with no separator, so ":1.5" and "/StatusNotifierItem" give
// ":1.5/StatusNotifierItem". Duplicate checks, signals and the items property all use this string.
std::string IdOf(const ItemRegistration& item) {
  return item.service + item.path;
}

}  // namespace

// mService is the last member, so the mutex and vectors already exist before it can call Answer or
// Forget through the captured this.
StatusNotifierWatcher::StatusNotifierWatcher(const std::string& address)
    : mService(
          address, kName, kPath, kIntrospection,
          [this](const Support::FakeDBusService::Call& call) { return Answer(call); },
          [this](const std::string& name) { Forget(name); }) {}

std::size_t StatusNotifierWatcher::Registrations() const {
  std::lock_guard lock(mMutex);
  // This counts mRegistrations, which keeps items that have left the bus, not mItems.
  return mRegistrations.size();
}

std::optional<ItemRegistration> StatusNotifierWatcher::WaitForRegistration(
    std::size_t count, Clock::time_point deadline) const {
  std::unique_lock lock(mMutex);
  // The predicate covers spurious wakeups. With count 2, the wait ends once a third registration
  // is in, and index 2 is returned; since mRegistrations only grows, that is the first
  // registration after a Registrations() snapshot of 2.
  const bool came =
      mArrived.wait_until(lock, deadline, [&] { return mRegistrations.size() > count; });
  if (!came) return std::nullopt;
  return mRegistrations[count];
}

// The properties come as org.freedesktop.DBus.Properties' calls, their names checked by GDBus.
GVariant* StatusNotifierWatcher::Answer(const Support::FakeDBusService::Call& call) {
  if (call.method == "Get") {
    const gchar* property = nullptr;
    // Passing nullptr skips the first argument, the interface name.
    g_variant_get(call.parameters, "(&s&s)", nullptr, &property);
    // Property returns a new floating value, which the (v) container takes over.
    return g_variant_new("(v)", Property(property));
  }
  if (call.method == "GetAll") {
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
    for (const char* property : kProperties) {
      g_variant_builder_add(&all, "{sv}", property, Property(property));
    }
    return g_variant_new("(a{sv})", &all);
  }
  // Any method that is neither Get nor GetAll is treated as a registration with one string
  // argument.
  const gchar* argument = nullptr;
  g_variant_get(call.parameters, "(&s)", &argument);
  // An empty string is refused here, before AddItem, whose argument.front() needs at least one
  // character.
  if (*argument == '\0') {
    *call.error = Support::FakeDBusService::Error{"org.freedesktop.DBus.Error.InvalidArgs",
                                                  "No service given"};
    return nullptr;
  }
  if (call.method == "RegisterStatusNotifierItem") {
    AddItem(call.sender, argument);
  } else {
    AddHost(call.sender, argument);
  }
  return nullptr;
}

void StatusNotifierWatcher::Emit(const char* signal, GVariant* parameters) const {
  mService.Emit(kName, signal, parameters);
}

void StatusNotifierWatcher::AddItem(const std::string& sender, const std::string& argument) {
  // By default the argument is a bus name and the item sits at kItemPath, so ":1.7" gives service
  // ":1.7" and path "/StatusNotifierItem".
  ItemRegistration item{sender, argument, kItemPath, Clock::now()};
  // An item that gives only its object path is on the connection that registered it.
  if (argument.front() == '/') {
    item.service = sender;
    item.path = argument;
  }
  {
    std::lock_guard lock(mMutex);
    // A repeat of a service and path that is still present returns here, so it reaches no waiter,
    // adds nothing to mRegistrations and sends no signal. One removed by Forget that comes back
    // counts anew.
    const bool known = std::any_of(mItems.begin(), mItems.end(),
                                   [&](const auto& other) { return IdOf(other) == IdOf(item); });
    if (known) return;
    mItems.push_back(item);
    mRegistrations.push_back(item);
  }
  // Waiters are woken after the lock is released, so they can take it at once.
  mArrived.notify_all();
  Emit("StatusNotifierItemRegistered", g_variant_new("(s)", IdOf(item).c_str()));
}

void StatusNotifierWatcher::AddHost(const std::string& sender, const std::string& service) {
  {
    std::lock_guard lock(mMutex);
    // Hosts are not de-duplicated: a host that registers twice is listed twice, and Forget removes
    // both entries.
    mHosts.push_back({sender, service});
  }
  Emit("StatusNotifierHostRegistered", nullptr);
}

void StatusNotifierWatcher::Forget(const std::string& name) {
  std::vector<std::string> gone;
  bool lastHostGone = false;
  {
    std::lock_guard lock(mMutex);
    const auto leaves = [&](const auto& entry) {
      // An item is matched by its sender or by the service it named, so it goes when either
      // connection leaves.
      return entry.sender == name || entry.service == name;
    };
    for (const auto& item : mItems) {
      if (leaves(item)) gone.push_back(IdOf(item));
    }
    std::erase_if(mItems, leaves);
    const bool hadHosts = !mHosts.empty();
    std::erase_if(mHosts, leaves);
    // The unregistered signal is sent only when this name removed the last host, not when there
    // were no hosts before.
    lastHostGone = hadHosts && mHosts.empty();
  }
  // The signals are emitted outside the lock, from the copied ids.
  for (const auto& id : gone) {
    Emit("StatusNotifierItemUnregistered", g_variant_new("(s)", id.c_str()));
  }
  if (lastHostGone) Emit("StatusNotifierHostUnregistered", nullptr);
}

GVariant* StatusNotifierWatcher::Property(const std::string& name) const {
  std::lock_guard lock(mMutex);
  if (name == "RegisteredStatusNotifierItems") {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const auto& item : mItems) g_variant_builder_add(&builder, "s", IdOf(item).c_str());
    return g_variant_builder_end(&builder);
  }
  if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(!mHosts.empty());
  // Any name other than the two above falls through to this value.
  return g_variant_new_int32(0);  // ProtocolVersion
}

}  // namespace Bench
