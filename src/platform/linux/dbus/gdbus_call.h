#pragma once

#include <string>

#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// A call on a GDBus connection that waits at most timeoutMs for its reply and never starts a
// service by the bus's activation: the reply's values, or nothing when the call failed or there
// is no connection. The parameters are taken, floating or not, whatever the outcome.
GVariantPtr CallAndWait(GDBusConnection* connection, int timeoutMs, const std::string& name,
                        const std::string& path, const std::string& interface,
                        const std::string& method, GVariant* parameters,
                        const GVariantType* replyType);

// Whether a running program owns the name on the connection's bus; a name that is only
// activatable does not count.
bool NameHasOwner(GDBusConnection* connection, int timeoutMs, const std::string& name);

}  // namespace Platform::Linux
