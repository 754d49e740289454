#pragma once

#include <string>

#include "platform/linux/glib_pointers.h"

namespace Sessions {

// The test's own connection to a session's bus, as the panels and daemons would call each other.
class SessionBusClient {
 public:
  explicit SessionBusClient(const std::string& address);

  bool HasOwner(const std::string& name) const;
  // The reply, or nothing when the call failed.
  Platform::Linux::GVariantPtr Call(const std::string& name, const std::string& path,
                                    const std::string& interface, const std::string& method,
                                    GVariant* parameters, const GVariantType* replyType) const;
  // A property's value, or nothing.
  Platform::Linux::GVariantPtr Property(const std::string& name, const std::string& path,
                                        const std::string& interface,
                                        const std::string& property) const;

 private:
  Platform::Linux::GObjectPtr<GDBusConnection> mConnection;
};

}  // namespace Sessions
