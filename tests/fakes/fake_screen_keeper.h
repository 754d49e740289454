#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/screen_keeper.h"

namespace Fakes {

// Records "keep on" and "release" in order; available says what KeepOn answers.
class FakeScreenKeeper : public Platform::ScreenKeeper {
 public:
  bool KeepOn() override {
    calls.push_back("keep on");
    if (onCall) onCall();
    return available;
  }
  void Release() override {
    calls.push_back("release");
    if (onCall) onCall();
  }

  bool available = true;
  std::vector<std::string> calls;
  std::function<void()> onCall;
};

}  // namespace Fakes
