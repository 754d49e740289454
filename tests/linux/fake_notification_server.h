#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Support {

// A notification server on the session bus, made for the tests: it owns
// org.freedesktop.Notifications, answers on a thread of its own and records Inhibit and
// UnInhibit. With inhibitions false it does not list the capability, as older servers do.
class FakeNotificationServer {
 public:
  explicit FakeNotificationServer(bool inhibitions);
  ~FakeNotificationServer();
  FakeNotificationServer(const FakeNotificationServer&) = delete;
  FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

  std::vector<std::string> Calls() const;

 private:
  struct State;
  void Serve();

  State* mState;
  std::thread mThread;
};

}  // namespace Support
