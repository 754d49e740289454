#include "platform/linux/desktop_notification.h"

namespace Platform::Linux {

void ShowDesktopNotification(const SessionBus& bus, const std::string& title,
                             const std::string& body) {
  GDBusConnection* connection = bus.Connection();
  if (connection == nullptr) return;
  // The server may be started for it: a notification is what the user is meant to see.
  g_dbus_connection_call(connection, "org.freedesktop.Notifications",
                         "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                         "Notify",
                         g_variant_new("(susssasa{sv}i)", "Plovix", 0U, "plovix", title.c_str(),
                                       body.c_str(), nullptr, nullptr, -1),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, SessionBus::kWaitMs,
                         nullptr, nullptr, nullptr);
}

}  // namespace Platform::Linux
