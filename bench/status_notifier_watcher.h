#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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
  ~StatusNotifierWatcher();
  StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
  StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

  // How many items have registered since the watcher started, those gone since included.
  std::size_t Registrations() const;
  // The registration that follows the first `count`, once it has come; nothing past the deadline.
  std::optional<ItemRegistration> WaitForRegistration(
      std::size_t count, std::chrono::steady_clock::time_point deadline) const;

 private:
  struct State;
  void Serve();

  std::unique_ptr<State> mState;
  std::thread mThread;
};

}  // namespace Bench
