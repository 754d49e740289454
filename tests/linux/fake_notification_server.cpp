#include "linux/fake_notification_server.h"

#include <gio/gio.h>

#include <future>
#include <stdexcept>

namespace Support {
namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

constexpr std::uint32_t kCookie = 42;

}  // namespace

struct FakeNotificationServer::State {
  bool inhibitions = false;
  mutable std::mutex mutex;
  std::vector<std::string> calls;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::promise<bool> ready;
};

FakeNotificationServer::FakeNotificationServer(bool inhibitions) : mState(new State) {
  mState->inhibitions = inhibitions;
  auto ready = mState->ready.get_future();
  mThread = std::thread([this] { Serve(); });
  if (!ready.get()) {
    mThread.join();
    delete mState;
    throw std::runtime_error("the notification server could not take its name");
  }
}

FakeNotificationServer::~FakeNotificationServer() {
  // Through the loop's own context, so that a quit cannot come before the loop runs.
  g_main_context_invoke(
      mState->context,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      mState->loop);
  mThread.join();
  delete mState;
}

std::vector<std::string> FakeNotificationServer::Calls() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->calls;
}

void FakeNotificationServer::Serve() {
  State& state = *mState;
  state.context = g_main_context_new();
  g_main_context_push_thread_default(state.context);
  state.loop = g_main_loop_new(state.context, FALSE);

  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<State*>(data);
        const std::string name = method;
        if (name == "GetCapabilities") {
          const gchar* some[] = {"body", "inhibitions"};
          g_dbus_method_invocation_return_value(
              invocation,
              g_variant_new("(@as)", g_variant_new_strv(some, self->inhibitions ? 2 : 1)));
          return;
        }
        std::lock_guard<std::mutex> lock(self->mutex);
        if (name == "Inhibit") {
          const gchar* entry = nullptr;
          const gchar* reason = nullptr;
          g_variant_get(parameters, "(&s&s@a{sv})", &entry, &reason, nullptr);
          self->calls.push_back(std::string("Inhibit ") + entry + " / " + reason);
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", kCookie));
        } else {
          std::uint32_t cookie = 0;
          g_variant_get(parameters, "(u)", &cookie);
          self->calls.push_back("UnInhibit " + std::to_string(cookie));
          g_dbus_method_invocation_return_value(invocation, nullptr);
        }
      },
      nullptr,
      nullptr,
      {}};
  bool owned = false;
  guint registration = 0;
  if (bus != nullptr) {
    registration =
        g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                          node->interfaces[0], &vtable, &state, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4U), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned = result == 1;
      g_variant_unref(reply);
    }
  }
  if (error != nullptr) g_error_free(error);
  state.ready.set_value(owned);
  if (owned) g_main_loop_run(state.loop);

  if (bus != nullptr) {
    if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  g_dbus_node_info_unref(node);
  g_main_loop_unref(state.loop);
  g_main_context_pop_thread_default(state.context);
  g_main_context_unref(state.context);
}

}  // namespace Support
