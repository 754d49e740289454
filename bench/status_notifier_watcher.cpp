#include "status_notifier_watcher.h"

#include <gio/gio.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kName = "org.kde.StatusNotifierWatcher";
constexpr const char* kPath = "/StatusNotifierWatcher";
// Where an item is that registers by its bus name alone.
constexpr const char* kItemPath = "/StatusNotifierItem";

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

struct Host {
  std::string sender;
  std::string service;
};

std::string IdOf(const ItemRegistration& item) {
  return item.service + item.path;
}

}  // namespace

struct StatusNotifierWatcher::State {
  std::string address;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GDBusConnection* bus = nullptr;
  std::promise<bool> ready;

  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  // Every registration in the order it came; and the items and hosts still on the bus.
  std::vector<ItemRegistration> registrations;
  std::vector<ItemRegistration> items;
  std::vector<Host> hosts;

  void Emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(bus, nullptr, kPath, kName, signal, parameters, nullptr);
  }

  void AddItem(const std::string& sender, const std::string& argument) {
    ItemRegistration item{sender, argument, kItemPath, Clock::now()};
    // An item that gives only its object path is on the connection that registered it.
    if (argument.front() == '/') {
      item.service = sender;
      item.path = argument;
    }
    {
      std::lock_guard lock(mutex);
      const bool known = std::any_of(items.begin(), items.end(),
                                     [&](const auto& other) { return IdOf(other) == IdOf(item); });
      if (known) return;
      items.push_back(item);
      registrations.push_back(item);
    }
    arrived.notify_all();
    Emit("StatusNotifierItemRegistered", g_variant_new("(s)", IdOf(item).c_str()));
  }

  void AddHost(const std::string& sender, const std::string& service) {
    {
      std::lock_guard lock(mutex);
      hosts.push_back({sender, service});
    }
    Emit("StatusNotifierHostRegistered", nullptr);
  }

  // A name that left the bus takes the items and hosts it registered or named with it.
  void Forget(const std::string& name) {
    std::vector<std::string> gone;
    bool lastHostGone = false;
    {
      std::lock_guard lock(mutex);
      const auto leaves = [&](const auto& entry) {
        return entry.sender == name || entry.service == name;
      };
      for (const auto& item : items) {
        if (leaves(item)) gone.push_back(IdOf(item));
      }
      std::erase_if(items, leaves);
      const bool hadHosts = !hosts.empty();
      std::erase_if(hosts, leaves);
      lastHostGone = hadHosts && hosts.empty();
    }
    for (const auto& id : gone) {
      Emit("StatusNotifierItemUnregistered", g_variant_new("(s)", id.c_str()));
    }
    if (lastHostGone) Emit("StatusNotifierHostUnregistered", nullptr);
  }

  GVariant* Property(const char* name) const {
    std::lock_guard lock(mutex);
    if (std::strcmp(name, "RegisteredStatusNotifierItems") == 0) {
      GVariantBuilder builder;
      g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
      for (const auto& item : items) g_variant_builder_add(&builder, "s", IdOf(item).c_str());
      return g_variant_builder_end(&builder);
    }
    if (std::strcmp(name, "IsStatusNotifierHostRegistered") == 0) {
      return g_variant_new_boolean(!hosts.empty());
    }
    if (std::strcmp(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    return nullptr;
  }
};

StatusNotifierWatcher::StatusNotifierWatcher(const std::string& address)
    : mState(std::make_unique<State>()) {
  mState->address = address;
  mState->context = g_main_context_new();
  mState->loop = g_main_loop_new(mState->context, FALSE);
  auto ready = mState->ready.get_future();
  mThread = std::thread([this] { Serve(); });
  if (!ready.get()) {
    mThread.join();
    g_main_loop_unref(mState->loop);
    g_main_context_unref(mState->context);
    throw std::runtime_error("the StatusNotifierWatcher could not take its name");
  }
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
  // Through the loop's own context, so that a quit cannot come before the loop runs.
  g_main_context_invoke(
      mState->context,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      mState->loop);
  mThread.join();
  g_main_loop_unref(mState->loop);
  g_main_context_unref(mState->context);
}

std::size_t StatusNotifierWatcher::Registrations() const {
  std::lock_guard lock(mState->mutex);
  return mState->registrations.size();
}

std::optional<ItemRegistration> StatusNotifierWatcher::WaitForRegistration(
    std::size_t count, Clock::time_point deadline) const {
  std::unique_lock lock(mState->mutex);
  const bool came = mState->arrived.wait_until(
      lock, deadline, [&] { return mState->registrations.size() > count; });
  if (!came) return std::nullopt;
  return mState->registrations[count];
}

void StatusNotifierWatcher::Serve() {
  State& state = *mState;
  g_main_context_push_thread_default(state.context);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      state.address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{
      [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<State*>(data);
        const gchar* argument = nullptr;
        g_variant_get(parameters, "(&s)", &argument);
        if (*argument == '\0') {
          g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                "No service given");
          return;
        }
        if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
          self->AddItem(sender, argument);
        } else {
          self->AddHost(sender, argument);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
         GError** error, gpointer data) {
        GVariant* value = static_cast<State*>(data)->Property(property);
        if (value == nullptr) {
          g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s",
                      property);
        }
        return value;
      },
      nullptr,
      {}};
  bool owned = false;
  guint registration = 0;
  guint subscription = 0;
  if (bus != nullptr && node != nullptr) {
    state.bus = bus;
    subscription = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
          const gchar* name = nullptr;
          const gchar* oldOwner = nullptr;
          const gchar* newOwner = nullptr;
          g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
          if (*newOwner == '\0') static_cast<State*>(data)->Forget(name);
        },
        &state, nullptr);
    registration = g_dbus_connection_register_object(bus, kPath, node->interfaces[0], &vtable,
                                                     &state, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kName, 4U /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned = result == 1 /* PRIMARY_OWNER */;
      g_variant_unref(reply);
    }
  }
  state.ready.set_value(owned);
  if (owned) g_main_loop_run(state.loop);

  if (bus != nullptr) {
    if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  if (node != nullptr) g_dbus_node_info_unref(node);
  g_main_context_pop_thread_default(state.context);
}

}  // namespace Bench
