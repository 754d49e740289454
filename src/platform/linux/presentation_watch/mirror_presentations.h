#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "platform/presentation_watcher.h"

namespace Platform::Linux {

// The mirrored displays as presentations, each with an identity of its own from the moment its
// outputs start showing one picture. A set that changes members goes on as long as it keeps one
// of its outputs (a third display joins the mirror, the laptop stays while the projector is
// swapped); of two sets that become one, the one that started first goes on. Set is a mirror's
// outputs in ascending order: RandR's output numbers, GNOME's monitors.
template <typename Set>
class MirrorPresentations {
 public:
  struct Changes {
    std::vector<PresentationId> ended;
    std::vector<PresentationId> started;
  };

  // From the sets the outputs form now on.
  Changes Update(const std::vector<Set>& sets) {
    std::map<PresentationId, Set> next;
    Changes changes;
    for (const Set& set : sets) {
      const auto continued = std::find_if(mGoingOn.begin(), mGoingOn.end(), [&](const auto& entry) {
        return !next.contains(entry.first) && ShareAnOutput(entry.second, set);
      });
      if (continued != mGoingOn.end()) {
        next.emplace(continued->first, set);
      } else {
        next.emplace(mNext, set);
        changes.started.push_back(mNext++);
      }
    }
    for (const auto& entry : mGoingOn) {
      if (!next.contains(entry.first)) changes.ended.push_back(entry.first);
    }
    mGoingOn = std::move(next);
    return changes;
  }

  // Going on, in the order they started.
  std::vector<PresentationId> GoingOn() const {
    std::vector<PresentationId> going;
    for (const auto& entry : mGoingOn) going.push_back(entry.first);
    return going;
  }

  // Each change to the receiver, if there is one: the ends first, so that a mirror set up anew
  // is never two at once.
  static void Report(const Changes& changes, PresentationEvents* receiver) {
    if (receiver == nullptr) return;
    for (const PresentationId presentation : changes.ended)
      receiver->PresentationEnded(presentation);
    for (const PresentationId presentation : changes.started) {
      receiver->PresentationStarted(presentation);
    }
  }

 private:
  static bool ShareAnOutput(const Set& one, const Set& other) {
    return std::any_of(one.begin(), one.end(), [&](const auto& output) {
      return std::binary_search(other.begin(), other.end(), output);
    });
  }

  std::map<PresentationId, Set> mGoingOn;
  PresentationId mNext = 1;
};

}  // namespace Platform::Linux
