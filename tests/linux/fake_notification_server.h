#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linux/fake_dbus_service.h"

namespace Support {

// A notification server made for the tests: it owns org.freedesktop.Notifications and records
// Inhibit and UnInhibit. With inhibitions false it does not list the capability, as older
// servers do.
class FakeNotificationServer {
 public:
  explicit FakeNotificationServer(bool inhibitions);

  std::vector<std::string> Calls() const;

 private:
  GVariant* Answer(const std::string& method, GVariant* parameters);

  bool mInhibitions;
  mutable std::mutex mMutex;
  std::vector<std::string> mCalls;
  std::unique_ptr<FakeDBusService> mService;
};

}  // namespace Support
