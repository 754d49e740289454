#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/glib_pointers.h"

namespace Support {

// Sees, as dbus-monitor does, the method calls sent on the bus at the address to one name,
// whether or not the name has an owner to take them.
class BusMonitor {
 public:
  BusMonitor(const std::string& address, const std::string& destination);
  ~BusMonitor();

  // The members called so far, in the order the bus passed them on.
  std::vector<std::string> Calls() const;

 private:
  static GDBusMessage* Filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                              gpointer self);

  mutable std::mutex mMutex;
  std::vector<std::string> mCalls;
  Platform::Linux::GObjectPtr<GDBusConnection> mConnection;
  guint mFilter = 0;
};

}  // namespace Support
