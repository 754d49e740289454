#include "linux/bus_monitor.h"

#include <stdexcept>

namespace Support {

BusMonitor::BusMonitor(const std::string& address, const std::string& destination) {
  GError* error = nullptr;
  mConnection.reset(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  if (!mConnection) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("no connection for the monitor: " + message);
  }
  mFilter = g_dbus_connection_add_filter(mConnection.get(), &BusMonitor::Filter, this, nullptr);
  const std::string rule = "type='method_call',destination='" + destination + "'";
  const gchar* rules[] = {rule.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      mConnection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
      "org.freedesktop.DBus.Monitoring", "BecomeMonitor", g_variant_new("(^asu)", rules, 0U),
      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) {
    const std::string message = error->message;
    g_error_free(error);
    g_dbus_connection_remove_filter(mConnection.get(), mFilter);
    throw std::runtime_error("the bus refused the monitor: " + message);
  }
  g_variant_unref(reply);
}

BusMonitor::~BusMonitor() {
  g_dbus_connection_remove_filter(mConnection.get(), mFilter);
}

std::vector<std::string> BusMonitor::Calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

GDBusMessage* BusMonitor::Filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                 gpointer self) {
  // The bus's own reply to BecomeMonitor goes on to its caller.
  if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    return message;
  }
  auto* monitor = static_cast<BusMonitor*>(self);
  const gchar* member = g_dbus_message_get_member(message);
  {
    std::lock_guard<std::mutex> lock(monitor->mMutex);
    monitor->mCalls.emplace_back(member != nullptr ? member : "");
  }
  // A call seen as a monitor is not this process's to answer.
  g_object_unref(message);
  return nullptr;
}

}  // namespace Support
