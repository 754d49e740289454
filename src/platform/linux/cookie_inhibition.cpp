#include "platform/linux/cookie_inhibition.h"

namespace Platform::Linux {
namespace {

constexpr const char* kReason = "Presentation mode";
// GNOME session manager flags: 4 suspending, 8 the session being marked idle.
constexpr std::uint32_t kSuspendAndIdle = 4 | 8;

}  // namespace

CookieInhibition::CookieInhibition(const SessionBus& bus, Service service,
                                   GVariant* (*parameters)())
    : mBus(bus), mService(service), mParameters(parameters) {}

CookieInhibition CookieInhibition::Notifications(const SessionBus& bus) {
  return {bus,
          {"org.freedesktop.Notifications", "/org/freedesktop/Notifications",
           "org.freedesktop.Notifications", "UnInhibit"},
          [] {
            GVariantBuilder hints;
            g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
            return g_variant_new("(ssa{sv})", "plovix", kReason, &hints);
          }};
}

CookieInhibition CookieInhibition::ScreenSaver(const SessionBus& bus) {
  return {bus,
          {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
           "org.freedesktop.ScreenSaver", "UnInhibit"},
          [] { return g_variant_new("(ss)", "Plovix", kReason); }};
}

CookieInhibition CookieInhibition::GnomeSession(const SessionBus& bus) {
  return {bus,
          {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
           "Uninhibit"},
          [] { return g_variant_new("(susu)", "plovix", 0U, kReason, kSuspendAndIdle); }};
}

CookieInhibition CookieInhibition::PowerManagement(const SessionBus& bus) {
  return {bus,
          {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
           "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"},
          [] { return g_variant_new("(ss)", "Plovix", kReason); }};
}

CookieInhibition CookieInhibition::MateScreenSaver(const SessionBus& bus) {
  return {bus,
          {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver", "UnInhibit"},
          [] { return g_variant_new("(ss)", "Plovix", kReason); }};
}

bool CookieInhibition::Hold() {
  if (mCookie) return true;
  if (!mBus.HasOwner(mService.name)) return false;
  const GVariantPtr reply = mBus.Call(mService.name, mService.path, mService.interface, "Inhibit",
                                      mParameters(), G_VARIANT_TYPE("(u)"));
  if (!reply) return false;
  std::uint32_t cookie = 0;
  g_variant_get(reply.get(), "(u)", &cookie);
  mCookie = cookie;
  return true;
}

void CookieInhibition::Release() {
  if (!mCookie) return;
  const std::uint32_t cookie = *mCookie;
  mCookie.reset();
  mBus.Call(mService.name, mService.path, mService.interface, mService.release,
            g_variant_new("(u)", cookie), nullptr);
}

}  // namespace Platform::Linux
