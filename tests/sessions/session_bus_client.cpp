/*
 * Wraps its own D-Bus connection to a session bus given by address and offers blocking calls that
 * turn every failure into a null reply. HasOwner, HasConnectionOf and Property are built on Call,
 * asking the bus daemon itself or the standard Properties interface, while Send fires a call and
 * ignores any reply.
 */
#include "sessions/session_bus_client.h"

#include <stdexcept>

namespace Sessions {

using Platform::Linux::GVariantPtr;

SessionBusClient::SessionBusClient(const std::string& address) {
  mConnection.reset(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
  if (!mConnection) throw std::runtime_error("cannot reach the session's bus at " + address);
}

bool SessionBusClient::HasOwner(const std::string& name) const {
  const GVariantPtr reply =
      Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
           g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"));
  gboolean owned = FALSE;
  // A failed call leaves owned FALSE, so an unreachable name reads as having no owner.
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned != FALSE;
}

bool SessionBusClient::HasConnectionOf(pid_t process) const {
  const GVariantPtr names =
      Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
           nullptr, G_VARIANT_TYPE("(as)"));
  // Unlike the other queries, a failed listing throws instead of reading as false.
  if (!names) throw std::runtime_error("the bus does not list its names");
  GVariantIter* iter = nullptr;
  g_variant_get(names.get(), "(as)", &iter);
  const gchar* name = nullptr;
  bool found = false;
  while (!found && g_variant_iter_next(iter, "&s", &name)) {
    // Only unique names, which start with ':', are asked, one per connection; well-known names
    // would only repeat a connection already seen.
    if (name[0] != ':') continue;
    const GVariantPtr owner =
        Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
             "GetConnectionUnixProcessID", g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"));
    guint32 pid = 0;
    if (owner) g_variant_get(owner.get(), "(u)", &pid);
    // A name that left between the listing and this query gets no reply and is passed over; the
    // loop stops at the first match.
    found = owner && static_cast<pid_t>(pid) == process;
  }
  g_variant_iter_free(iter);
  return found;
}

GVariantPtr SessionBusClient::Call(const std::string& name, const std::string& path,
                                   const std::string& interface, const std::string& method,
                                   GVariant* parameters, const GVariantType* replyType) const {
  // NO_AUTO_START keeps a call to a service that is not running from starting it through
  // activation; any error, a 5-second timeout included, returns a null pointer.
  return GVariantPtr(g_dbus_connection_call_sync(
      mConnection.get(), name.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters,
      replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr));
}

void SessionBusClient::Send(const std::string& name, const std::string& path,
                            const std::string& interface, const std::string& method,
                            GVariant* parameters) const {
  // A timeout of -1 selects GDBus's default, and with no callback the reply or error is never
  // looked at.
  g_dbus_connection_call(mConnection.get(), name.c_str(), path.c_str(), interface.c_str(),
                         method.c_str(), parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                         nullptr, nullptr, nullptr);
}

GVariantPtr SessionBusClient::Property(const std::string& name, const std::string& path,
                                       const std::string& interface,
                                       const std::string& property) const {
  const GVariantPtr reply =
      Call(name, path, "org.freedesktop.DBus.Properties", "Get",
           g_variant_new("(ss)", interface.c_str(), property.c_str()), G_VARIANT_TYPE("(v)"));
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // The (v) unpacking gives a new reference to the inner value, which the returned pointer then
  // owns.
  g_variant_get(reply.get(), "(v)", &value);
  return GVariantPtr(value);
}

}  // namespace Sessions
