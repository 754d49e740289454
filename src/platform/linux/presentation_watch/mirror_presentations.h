#pragma once

#include <map>
#include <vector>

#include "platform/linux/presentation_watch/mirror_sets.h"
#include "platform/presentation_watcher.h"

namespace Platform::Linux {

// The mirrored displays as presentations, each with an identity of its own from the moment its
// outputs start showing one picture. A set that changes members goes on as long as it keeps one
// of its outputs (a third display joins the mirror, the laptop stays while the projector is
// swapped); of two sets that become one, the one that started first goes on.
class MirrorPresentations {
 public:
  struct Changes {
    std::vector<PresentationId> ended;
    std::vector<PresentationId> started;
  };

  // From the sets the outputs form now on.
  Changes Update(const std::vector<std::vector<OutputId>>& sets);
  // Going on, in the order they started.
  std::vector<PresentationId> GoingOn() const;

 private:
  std::map<PresentationId, std::vector<OutputId>> mGoingOn;
  PresentationId mNext = 1;
};

}  // namespace Platform::Linux
