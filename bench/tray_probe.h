#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

#include "desktop/desktop_session.h"

namespace Bench {

using Clock = std::chrono::steady_clock;

// When a started program's icon was there, and when the panel first heard of it where it does.
struct IconSeen {
  Clock::time_point shown;
  std::optional<Clock::time_point> registered;
};

// One kind of tray on a private desktop, and how a panel of that kind sees from outside that a
// program shows its icon there.
class TrayProbe {
 public:
  virtual ~TrayProbe() = default;

  virtual const char* Name() const = 0;
  virtual const Desktop::DesktopSession& Session() const = 0;
  // Called right before the program starts: only an icon that comes after counts.
  virtual void Expect() = 0;
  // Returns once the process's icon is there; throws when it is not by the deadline.
  virtual IconSeen WaitForIcon(pid_t pid, Clock::time_point deadline) = 0;
};

}  // namespace Bench
