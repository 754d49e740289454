#pragma once

#include <sys/types.h>

#include <string>

#include "platform/linux/glib_pointers.h"

namespace Sessions {

// The test's own connection to a session's bus, as the panels and daemons would call each other.
class SessionBusClient {
 public:
  explicit SessionBusClient(const std::string& address);

  bool HasOwner(const std::string& name) const;
  // Whether the process still has a connection to the bus: the bus lets go of a connection only
  // after it has passed on every message that came from it.
  bool HasConnectionOf(pid_t process) const;
  // The reply, or nothing when the call failed.
  Platform::Linux::GVariantPtr Call(const std::string& name, const std::string& path,
                                    const std::string& interface, const std::string& method,
                                    GVariant* parameters, const GVariantType* replyType) const;
  // Sends the call and returns at once, asking for no reply, as a client that does not wait.
  void Send(const std::string& name, const std::string& path, const std::string& interface,
            const std::string& method, GVariant* parameters) const;
  // A property's value, or nothing.
  Platform::Linux::GVariantPtr Property(const std::string& name, const std::string& path,
                                        const std::string& interface,
                                        const std::string& property) const;

 private:
  Platform::Linux::GObjectPtr<GDBusConnection> mConnection;
};

}  // namespace Sessions
