#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/timers.h"

namespace Fakes {

// Timers on a clock that moves only when the test moves it.
class FakeTimers : public Platform::Timers {
 public:
  std::unique_ptr<Platform::Timer> After(std::chrono::milliseconds delay,
                                         std::function<void()> call) override {
    auto waiting = std::make_shared<Call>(Call{now + delay, std::move(call)});
    mCalls.push_back(waiting);
    return std::make_unique<Handle>(waiting);
  }

  // Moves the clock on, making each call whose time comes on the way, the earliest first and
  // those of the same time in the order they were set.
  void Advance(std::chrono::milliseconds by) {
    const std::chrono::milliseconds until = now + by;
    for (;;) {
      std::shared_ptr<Call> next;
      for (const auto& waiting : mCalls) {
        if (!waiting->done && waiting->due <= until && (!next || waiting->due < next->due)) {
          next = waiting;
        }
      }
      if (!next) break;
      now = next->due;
      next->done = true;
      next->call();
    }
    // A call may have moved the clock on by itself.
    now = std::max(now, until);
    std::erase_if(mCalls, [](const auto& waiting) { return waiting->done; });
  }

  // Calls neither made nor cancelled.
  std::size_t Waiting() const {
    std::size_t count = 0;
    for (const auto& waiting : mCalls) count += waiting->done ? 0 : 1;
    return count;
  }

  std::chrono::milliseconds now{0};

 private:
  struct Call {
    std::chrono::milliseconds due;
    std::function<void()> call;
    bool done = false;
  };
  class Handle : public Platform::Timer {
   public:
    explicit Handle(std::shared_ptr<Call> call) : mCall(std::move(call)) {}
    ~Handle() override { mCall->done = true; }

   private:
    std::shared_ptr<Call> mCall;
  };

  std::vector<std::shared_ptr<Call>> mCalls;
};

}  // namespace Fakes
