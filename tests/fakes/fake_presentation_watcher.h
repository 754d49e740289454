#pragma once

#include <stdexcept>
#include <vector>

#include "platform/presentation_watcher.h"

namespace Fakes {

// A watcher whose presentations the test starts and ends; it keeps every receiver it was given.
class FakePresentationWatcher : public Platform::PresentationWatcher {
 public:
  void SetEventReceiver(Platform::PresentationEvents* newReceiver) override {
    receiver = newReceiver;
    receivers.push_back(newReceiver);
  }

  void Start(Platform::PresentationId presentation) {
    Receiver().PresentationStarted(presentation);
  }
  void End(Platform::PresentationId presentation) { Receiver().PresentationEnded(presentation); }

  Platform::PresentationEvents* receiver = nullptr;
  std::vector<Platform::PresentationEvents*> receivers;

 private:
  Platform::PresentationEvents& Receiver() {
    if (receiver == nullptr) throw std::logic_error("nobody receives the presentations");
    return *receiver;
  }
};

}  // namespace Fakes
