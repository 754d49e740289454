#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Platform {

// A call that waits for its time; destroying it before then cancels the call.
class Timer {
 public:
  virtual ~Timer() = default;
};

// One-shot timers of the application's event loop.
class Timers {
 public:
  virtual ~Timers() = default;

  // Calls once, on the main thread like any other event, when the delay has passed. The timer
  // may be destroyed from inside its own call.
  [[nodiscard]] virtual std::unique_ptr<Timer> After(std::chrono::milliseconds delay,
                                                     std::function<void()> call) = 0;
};

}  // namespace Platform
