#pragma once

#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// A logind inhibitor lock against the system going idle or to sleep ("idle:sleep", "block"),
// on the system bus. logind holds it while Plovix keeps the file descriptor it returns: closing
// it, or Plovix ending, releases it.
class LogindInhibition {
 public:
  LogindInhibition() = default;
  ~LogindInhibition();
  LogindInhibition(const LogindInhibition&) = delete;
  LogindInhibition& operator=(const LogindInhibition&) = delete;

  bool Hold();
  void Release();

 private:
  GDBusConnection* SystemBus();

  GObjectPtr<GDBusConnection> mConnection;
  bool mConnectTried = false;
  int mLock = -1;
};

}  // namespace Platform::Linux
