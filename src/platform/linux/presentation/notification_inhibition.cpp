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
  if (mCookie || !ServerCanInhibit()) return;
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  const GVariantPtr reply = mBus.Call(
      kNotifications, kPath, kNotifications, "Inhibit",
      g_variant_new("(ssa{sv})", "plovix", "Presentation mode", &hints), G_VARIANT_TYPE("(u)"));
  if (!reply) return;
  std::uint32_t cookie = 0;
  g_variant_get(reply.get(), "(u)", &cookie);
  mCookie = cookie;
}

void NotificationInhibition::Restore() {
  if (!mCookie) return;
  mBus.Call(kNotifications, kPath, kNotifications, "UnInhibit", g_variant_new("(u)", *mCookie),
            nullptr);
  mCookie.reset();
}

}  // namespace Platform::Linux
