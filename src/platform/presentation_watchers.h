#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/presentation_watcher.h"

namespace Platform {

// Several ways of seeing presentations as one watcher. Each watcher numbers its presentations
// on its own; here they get identities of their own, so that two watchers' presentations are
// never taken for one.
class PresentationWatchers : public PresentationWatcher {
 public:
  ~PresentationWatchers() override {
    for (const auto& relay : mRelays) relay->watcher->SetEventReceiver(nullptr);
  }

  // Reports of the watcher go to the receiver, if there is one already, from now on.
  void Add(std::unique_ptr<PresentationWatcher> watcher) {
    auto& relay = mRelays.emplace_back(std::make_unique<Relay>(*this, std::move(watcher)));
    if (mReceiver) relay->watcher->SetEventReceiver(relay.get());
  }

  void SetEventReceiver(PresentationEvents* receiver) override {
    mReceiver = receiver;
    for (const auto& relay : mRelays) {
      relay->watcher->SetEventReceiver(nullptr);
      // Their presentations are reported anew, under new identities, to the new receiver.
      relay->ids.clear();
      relay->ended.clear();
      if (receiver) relay->watcher->SetEventReceiver(relay.get());
    }
  }

 private:
  struct Relay : PresentationEvents {
    Relay(PresentationWatchers& owner, std::unique_ptr<PresentationWatcher> watched)
        : all(owner), watcher(std::move(watched)) {}

    void PresentationStarted(PresentationId presentation) override {
      // A relay receives only while the watchers have a receiver.
      if (ids.contains(presentation)) return;
      PresentationId id = 0;
      const auto back = std::find_if(ended.begin(), ended.end(),
                                     [&](const auto& pair) { return pair.first == presentation; });
      if (back != ended.end()) {
        id = back->second;
        ended.erase(back);
      } else {
        id = all.mNextId++;
      }
      ids.emplace(presentation, id);
      all.mReceiver->PresentationStarted(id);
    }

    void PresentationEnded(PresentationId presentation) override {
      const auto entry = ids.find(presentation);
      if (entry == ids.end()) return;
      const PresentationId id = entry->second;
      ids.erase(entry);
      ended.emplace_back(presentation, id);
      if (ended.size() > kEndedKept) ended.pop_front();
      all.mReceiver->PresentationEnded(id);
    }

    // A presentation that comes back under the watcher's identity keeps its identity here too
    // (a slide show leaving full screen for a moment): the last ones that ended are remembered.
    static constexpr std::size_t kEndedKept = 64;

    PresentationWatchers& all;
    std::unique_ptr<PresentationWatcher> watcher;
    // The watcher's identities of the presentations going on, and theirs here.
    std::map<PresentationId, PresentationId> ids;
    // The watcher's identities of the last presentations that ended, and theirs here, oldest first.
    std::deque<std::pair<PresentationId, PresentationId>> ended;
  };

  PresentationEvents* mReceiver = nullptr;
  std::vector<std::unique_ptr<Relay>> mRelays;
  PresentationId mNextId = 1;
};

}  // namespace Platform
