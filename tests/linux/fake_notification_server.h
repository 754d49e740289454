#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linux/fake_dbus_service.h"

namespace Support {

// A notification server made for the tests: it owns org.freedesktop.Notifications and records
// Inhibit, UnInhibit and Notify (application, summary and body). With inhibitions false it does not
// list the capability, as older servers do. A slow one answers Inhibit only that much later.
class FakeNotificationServer {
 public:
  explicit FakeNotificationServer(
      bool inhibitions, std::chrono::milliseconds inhibitDelay = std::chrono::milliseconds(0));

  std::vector<std::string> Calls() const;

 private:
  GVariant* Answer(const FakeDBusService::Call& call);

  bool mInhibitions;
  std::chrono::milliseconds mInhibitDelay;
  mutable std::mutex mMutex;
  std::vector<std::string> mCalls;
  std::unique_ptr<FakeDBusService> mService;
};

}  // namespace Support
