/*
 * Connects to the session bus lazily and answers name queries, owner identities, service starts
 * and plain calls through the GDBus helpers. Every method goes through Connection, so whichever
 * runs first does the connecting; once that attempt has been made, a failed connection stays null.
 */
#include "platform/linux/session_bus.h"

#include "platform/linux/dbus/gdbus_call.h"

namespace Platform::Linux {
namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr const char* kBus = "org.freedesktop.DBus";

}  // namespace

GDBusConnection* SessionBus::Connection() const {
  if (!mConnectTried) {
    mConnectTried = true;
    GError* error = nullptr;
    mConnection.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    // The error is only freed: a null connection is what tells the callers that the connection
    // failed.
    if (error != nullptr) g_error_free(error);
    // GLib ends the whole process when the session bus goes away; Plovix keeps running.
    if (mConnection) g_dbus_connection_set_exit_on_close(mConnection.get(), FALSE);
  }
  return mConnection.get();
}

bool SessionBus::Reachable() const {
  GDBusConnection* connection = Connection();
  return connection != nullptr && g_dbus_connection_is_closed(connection) == FALSE;
}

bool SessionBus::HasOwner(const std::string& name) const {
  return NameHasOwner(Connection(), kWaitMs, name);
}

std::string SessionBus::OwnerIdentity(const std::string& name) const {
  GDBusConnection* connection = Connection();
  if (connection == nullptr) return {};
  const GVariantPtr reply =
      CallAndWait(connection, kWaitMs, kBus, "/org/freedesktop/DBus", kBus, "GetNameOwner",
                  g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(s)"));
  if (!reply) return {};
  const gchar* owner = nullptr;
  g_variant_get(reply.get(), "(&s)", &owner);
  const gchar* bus = g_dbus_connection_get_guid(connection);
  // The bus's GUID is joined to the owner's unique name, so the same unique name on another bus
  // gives a different identity.
  return std::string(bus != nullptr ? bus : "") + " " + owner;
}

bool SessionBus::Start(const std::string& name) const {
  // A name that already has an owner is not started again; otherwise StartServiceByName runs with
  // flags 0 and a five-second wait, and any u reply, started or already running, counts as
  // success.
  if (HasOwner(name)) return true;
  const GVariantPtr reply = CallAndWait(
      Connection(), kStartTimeoutMs, kBus, "/org/freedesktop/DBus", kBus, "StartServiceByName",
      g_variant_new("(su)", name.c_str(), 0U), G_VARIANT_TYPE("(u)"));
  return reply != nullptr;
}

GVariantPtr SessionBus::Call(const std::string& name, const std::string& path,
                             const std::string& interface, const std::string& method,
                             GVariant* parameters, const GVariantType* replyType) const {
  return CallAndWait(Connection(), kWaitMs, name, path, interface, method, parameters, replyType);
}

}  // namespace Platform::Linux
