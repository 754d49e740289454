#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/plovix_remote.h"

namespace Fakes {

// A running Plovix, or none, that records what it is asked; a start makes it run, unless the
// test says how the start goes.
class FakePlovixRemote : public Platform::PlovixRemote {
 public:
  bool CanTellMode() const override { return canTellMode; }
  ModeReading Mode() override {
    calls.push_back("mode");
    if (unreachable) return {*unreachable};
    if (failCalls) return {Answer::Failed};
    if (!running) return {Answer::NotRunning};
    return {Answer::Done, on};
  }
  Answer Ask(Platform::ModeRequest request) override {
    calls.push_back("ask " + std::to_string(static_cast<int>(request)));
    if (unreachable) return *unreachable;
    if (failCalls) return Answer::Failed;
    if (!running) return Answer::NotRunning;
    switch (request) {
      case Platform::ModeRequest::Activate:
        on = true;
        break;
      case Platform::ModeRequest::Deactivate:
        on = false;
        break;
      case Platform::ModeRequest::Toggle:
        on = !on;
        break;
    }
    return Answer::Done;
  }
  Start StartPlovix() override {
    calls.push_back("start");
    if (start == Start::Answers) running = true;
    return start;
  }

  bool canTellMode = true;
  bool running = false;
  bool on = false;
  bool failCalls = false;
  // No way to reach any Plovix: Unreachable without a session bus, BusSilent on one that does
  // not answer.
  std::optional<Answer> unreachable;
  Start start = Start::Answers;
  std::vector<std::string> calls;
};

}  // namespace Fakes
