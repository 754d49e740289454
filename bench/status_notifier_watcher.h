#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "linux/fake_dbus_service.h"

namespace Bench {

// An item as the watcher took it: who registered, where the item is, and when it came.
struct ItemRegistration {
  std::string sender;
  std::string service;
  std::string path;
  std::chrono::steady_clock::time_point at;
};

// A panel's org.kde.StatusNotifierWatcher on a private session bus: it owns the name, keeps the
// items and hosts that register until they leave the bus, tells of them with its signals and
// properties, and answers on a thread of its own, so that a registration is seen when it comes.
class StatusNotifierWatcher {
 public:
  explicit StatusNotifierWatcher(const std::string& address);

  // How many items have registered since the watcher started, those gone since included.
  std::size_t Registrations() const;
  // The registration that follows the first `count`, once it has come; nothing past the deadline.
  std::optional<ItemRegistration> WaitForRegistration(
      std::size_t count, std::chrono::steady_clock::time_point deadline) const;

 private:
  struct Host {
    std::string sender;
    std::string service;
  };

  GVariant* Answer(const Support::FakeDBusService::Call& call);
  void AddItem(const std::string& sender, const std::string& argument);
  void AddHost(const std::string& sender, const std::string& service);
  // A name that left the bus takes the items and hosts it registered or named with it.
  void Forget(const std::string& name);
  GVariant* Property(const std::string& name) const;
  void Emit(const char* signal, GVariant* parameters) const;

  mutable std::mutex mMutex;
  mutable std::condition_variable mArrived;
  // Every registration in the order it came; and the items and hosts still on the bus.
  std::vector<ItemRegistration> mRegistrations;
  std::vector<ItemRegistration> mItems;
  std::vector<Host> mHosts;
  // Last, so that it ends, and its calls with it, before what they use.
  Support::FakeDBusService mService;
};

}  // namespace Bench
