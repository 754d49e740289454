/*
 * Takes and drops logind's idle and sleep inhibitor on the system bus. The connection is made
 * once, at the first Hold, and then kept. While a descriptor is held, Hold returns true at once;
 * Release closes it, and that is what ends the lock.
 */
#include "platform/linux/screen/logind_inhibition.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include "platform/linux/dbus/gdbus_call.h"

namespace Platform::Linux {
namespace {

constexpr int kTimeoutMs = 500;
constexpr const char* kLogin = "org.freedesktop.login1";

}  // namespace

LogindInhibition::~LogindInhibition() {
  Release();
}

GDBusConnection* LogindInhibition::SystemBus() {
  if (!mConnectTried) {
    mConnectTried = true;
    mConnection.reset(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr));
    // GLib would end the whole process when the bus goes away.
    if (mConnection) g_dbus_connection_set_exit_on_close(mConnection.get(), FALSE);
  }
  return mConnection.get();
}

bool LogindInhibition::Hold() {
  if (mLock >= 0) return true;
  GDBusConnection* bus = SystemBus();
  // With no bus, a closed one, or no logind on it, Hold gives false without calling Inhibit.
  if (bus == nullptr || g_dbus_connection_is_closed(bus) != FALSE) return false;
  if (!NameHasOwner(bus, kTimeoutMs, kLogin)) return false;

  GUnixFDList* descriptors = nullptr;
  // NO_AUTO_START keeps the call from activating logind, and the call waits at most 500 ms.
  const GVariantPtr reply(g_dbus_connection_call_with_unix_fd_list_sync(
      bus, kLogin, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
      g_variant_new("(ssss)", "idle:sleep", "Plovix", "Presentation mode", "block"),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs, nullptr, &descriptors,
      nullptr, nullptr));
  if (reply && descriptors != nullptr) {
    gint32 index = -1;
    g_variant_get(reply.get(), "(h)", &index);
    // A copy of our own, opened close-on-exec, so that no program Plovix starts keeps the lock.
    mLock = g_unix_fd_list_get(descriptors, index, nullptr);
  }
  // The list is freed whether or not a descriptor was taken from it, since mLock holds its own
  // copy.
  if (descriptors != nullptr) g_object_unref(descriptors);
  return mLock >= 0;
}

void LogindInhibition::Release() {
  if (mLock < 0) return;
  ::close(mLock);
  mLock = -1;
}

}  // namespace Platform::Linux
