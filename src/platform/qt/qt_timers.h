#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/timers.h"

namespace Platform::Qt {

// One-shot timers of Qt's event loop; each call passes the exception boundary like any event.
class QtTimers : public Platform::Timers {
 public:
  std::unique_ptr<Platform::Timer> After(std::chrono::milliseconds delay,
                                         std::function<void()> call) override;
};

}  // namespace Platform::Qt
