#include "platform/linux/presentation_watch/mirror_presentations.h"

#include <algorithm>
#include <iterator>

namespace Platform::Linux {
namespace {

// Both are in ascending order.
bool ShareAnOutput(const std::vector<OutputId>& one, const std::vector<OutputId>& other) {
  auto a = one.begin();
  auto b = other.begin();
  while (a != one.end() && b != other.end()) {
    if (*a == *b) return true;
    if (*a < *b) {
      ++a;
    } else {
      ++b;
    }
  }
  return false;
}

}  // namespace

MirrorPresentations::Changes MirrorPresentations::Update(
    const std::vector<std::vector<OutputId>>& sets) {
  std::map<PresentationId, std::vector<OutputId>> next;
  Changes changes;
  for (const auto& set : sets) {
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
  for (const auto& [presentation, outputs] : mGoingOn) {
    if (!next.contains(presentation)) changes.ended.push_back(presentation);
  }
  mGoingOn = std::move(next);
  return changes;
}

std::vector<PresentationId> MirrorPresentations::GoingOn() const {
  std::vector<PresentationId> going;
  std::transform(mGoingOn.begin(), mGoingOn.end(), std::back_inserter(going),
                 [](const auto& entry) { return entry.first; });
  return going;
}

}  // namespace Platform::Linux
