#pragma once

#include <string>

#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// Short calls on the session bus. Every call waits at most a moment: a desktop service that does
// not answer must not hold up the menu.
class SessionBus {
 public:
  // How long a call waits for its answer, in milliseconds.
  static constexpr int kWaitMs = 500;

  // Connects at the first call, so that starting Plovix costs no connection of its own.
  SessionBus() = default;

  // Whether the session bus can be reached now (it may go away while Plovix runs).
  bool Reachable() const;
  // Whether a running program owns the name; a name that is only activatable does not count, so
  // that no desktop's service is started on another desktop.
  bool HasOwner(const std::string& name) const;
  // The unique name of the connection that owns the name, behind the bus's own id: what tells
  // this very owner from any other, also one on another bus that got the same unique name. Empty
  // when the name has no owner or the bus cannot be reached.
  std::string OwnerIdentity(const std::string& name) const;
  // Whether the name has an owner now, starting its service if it is activatable: only for a
  // service the user's desktop is known to have, such as the one that holds a setting Plovix
  // must put back. Starting a service may take a few seconds.
  bool Start(const std::string& name) const;
  // The reply's values, or nothing when the call failed or the bus is absent.
  GVariantPtr Call(const std::string& name, const std::string& path, const std::string& interface,
                   const std::string& method, GVariant* parameters,
                   const GVariantType* replyType) const;
  // The user's session bus, or none.
  GDBusConnection* Connection() const;

 private:
  mutable GObjectPtr<GDBusConnection> mConnection;
  mutable bool mConnectTried = false;
};

}  // namespace Platform::Linux
