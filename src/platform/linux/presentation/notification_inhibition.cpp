#include "platform/linux/presentation/notification_inhibition.h"

#include <cstring>

namespace Platform::Linux {
namespace {

constexpr const char* kNotifications = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

}  // namespace

bool NotificationInhibition::ServerCanInhibit() const {
  if (!mBus.HasOwner(kNotifications)) return false;
  const GVariantPtr reply = mBus.Call(kNotifications, kPath, kNotifications, "GetCapabilities",
                                      nullptr, G_VARIANT_TYPE("(as)"));
  if (!reply) return false;
  GVariantIter* capabilities = nullptr;
  g_variant_get(reply.get(), "(as)", &capabilities);
  bool inhibitions = false;
  const gchar* capability = nullptr;
  while (g_variant_iter_next(capabilities, "&s", &capability)) {
    inhibitions = inhibitions || std::strcmp(capability, "inhibitions") == 0;
  }
  g_variant_iter_free(capabilities);
  return inhibitions;
}

void NotificationInhibition::Apply() {
  if (mInhibition.Held()) return;
  // Asked only of a server that lists the capability: older ones do not know the method. A server
  // whose answer is still to come has been asked already.
  if (mInhibition.Asked() || ServerCanInhibit()) mInhibition.Hold();
}

void NotificationInhibition::Restore() {
  mInhibition.Release();
}

}  // namespace Platform::Linux
