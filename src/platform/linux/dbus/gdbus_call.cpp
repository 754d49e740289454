/*
 * Wraps GDBus's blocking call with a time limit and no bus activation, folding every failure into
 * a null reply. The name-ownership check is built on it.
 */
#include "platform/linux/dbus/gdbus_call.h"

namespace Platform::Linux {
namespace {

constexpr const char* kBus = "org.freedesktop.DBus";

}  // namespace

GVariantPtr CallAndWait(GDBusConnection* connection, int timeoutMs, const std::string& name,
                        const std::string& path, const std::string& interface,
                        const std::string& method, GVariant* parameters,
                        const GVariantType* replyType) {
  if (connection == nullptr) {
    // With no connection the call never runs, so a floating parameters value is sunk and dropped
    // here rather than left behind.
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, name.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters,
      replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
  // The error's text is discarded. A failed call, including one whose reply is of a type other
  // than replyType, yields a null reply.
  if (error != nullptr) g_error_free(error);
  return GVariantPtr(reply);
}

bool NameHasOwner(GDBusConnection* connection, int timeoutMs, const std::string& name) {
  const GVariantPtr reply =
      CallAndWait(connection, timeoutMs, kBus, "/org/freedesktop/DBus", kBus, "NameHasOwner",
                  g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"));
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned != FALSE;
}

}  // namespace Platform::Linux
