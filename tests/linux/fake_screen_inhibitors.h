#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linux/fake_dbus_service.h"

namespace Support {

// A service made for the tests that keeps the screen on for its callers: the freedesktop
// ScreenSaver, GNOME's session manager, Xfce's power manager, MATE's screen saver or logind. It
// records the calls and knows which inhibitions it still holds: like the real services, it counts
// one as ended when released or when its caller has left the bus. An inhibition is held from the
// moment Inhibit comes, however late its answer goes out.
class FakeScreenInhibitor {
 public:
  enum class Kind { ScreenSaver, GnomeSession, PowerManagement, MateScreenSaver, Logind };

  // On the bus at the address; a slow one answers Inhibit only that much later (or, with
  // FakeDBusService::kNever, not at all) and meanwhile goes on answering other calls.
  FakeScreenInhibitor(Kind kind, const std::string& address,
                      std::chrono::milliseconds inhibitDelay = std::chrono::milliseconds(0));
  ~FakeScreenInhibitor();

  // The name the service of the kind owns on its bus.
  static std::string BusName(Kind kind);

  std::vector<std::string> Calls() const;
  int Held() const;
  // The most cookie inhibitions held at once so far.
  int MostHeld() const;
  // Answers to Inhibit not sent yet.
  int Unanswered() const { return mService->HeldBack(); }
  // Once this returns, the bus has every answer sent so far.
  void Settle() const { mService->Settle(); }

 private:
  struct Inhibition {
    std::uint32_t cookie;
    std::string sender;
    int lock = -1;  // logind: our end of the descriptor the caller keeps
    bool released = false;
  };
  GVariant* Answer(const FakeDBusService::Call& call);

  Kind mKind;
  std::chrono::milliseconds mInhibitDelay;
  mutable std::mutex mMutex;
  std::vector<std::string> mCalls;
  std::vector<Inhibition> mInhibitions;
  int mMostHeld = 0;
  std::unique_ptr<FakeDBusService> mService;
};

}  // namespace Support
