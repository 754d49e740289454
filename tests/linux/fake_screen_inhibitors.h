#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linux/fake_dbus_service.h"

namespace Support {

// A service made for the tests that keeps the screen on for its callers: the freedesktop
// ScreenSaver, GNOME's session manager, Xfce's power manager, MATE's screen saver or logind. It
// records the calls and knows which inhibitions it still holds: like the real services, it counts
// one as ended when released or when its caller has left the bus.
class FakeScreenInhibitor {
 public:
  enum class Kind { ScreenSaver, GnomeSession, PowerManagement, MateScreenSaver, Logind };

  // On the bus at the address; a slow one answers only after two seconds.
  FakeScreenInhibitor(Kind kind, const std::string& address, bool slow = false);
  ~FakeScreenInhibitor();

  std::vector<std::string> Calls() const;
  int Held() const;

 private:
  struct Inhibition {
    std::uint32_t cookie;
    std::string sender;
    int lock = -1;  // logind: our end of the descriptor the caller keeps
    bool released = false;
  };
  GVariant* Answer(const FakeDBusService::Call& call);

  Kind mKind;
  bool mSlow;
  mutable std::mutex mMutex;
  std::vector<std::string> mCalls;
  std::vector<Inhibition> mInhibitions;
  std::unique_ptr<FakeDBusService> mService;
};

}  // namespace Support
