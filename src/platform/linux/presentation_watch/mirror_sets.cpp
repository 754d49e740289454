#include "platform/linux/presentation_watch/mirror_sets.h"

#include <algorithm>
#include <numeric>

namespace Platform::Linux {
namespace {

bool Within(const CrtcPicture& inner, const CrtcPicture& outer) {
  const auto right = [](const CrtcPicture& p) { return std::int64_t{p.x} + p.width; };
  const auto bottom = [](const CrtcPicture& p) { return std::int64_t{p.y} + p.height; };
  return inner.screen == outer.screen && inner.x >= outer.x && inner.y >= outer.y &&
         right(inner) <= right(outer) && bottom(inner) <= bottom(outer);
}

// The group a picture belongs to: pictures are joined into groups as they are found to show the
// same picture, and one of a group's stands for all of them.
std::size_t Group(std::vector<std::size_t>& groups, std::size_t picture) {
  while (groups[picture] != picture) picture = groups[picture] = groups[groups[picture]];
  return picture;
}

}  // namespace

std::vector<std::vector<OutputId>> MirrorSets(const std::vector<CrtcPicture>& pictures) {
  std::vector<const CrtcPicture*> shown;
  for (const CrtcPicture& picture : pictures) {
    const bool anyConnected =
        std::any_of(picture.outputs.begin(), picture.outputs.end(),
                    [](const CrtcPicture::Output& output) { return output.connected; });
    if (picture.width > 0 && picture.height > 0 && anyConnected) shown.push_back(&picture);
  }
  std::vector<std::size_t> groups(shown.size());
  std::iota(groups.begin(), groups.end(), std::size_t{0});
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      if (Within(*shown[i], *shown[j]) || Within(*shown[j], *shown[i])) {
        groups[Group(groups, i)] = Group(groups, j);
      }
    }
  }
  std::vector<std::vector<OutputId>> outputsOf(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto& outputs = outputsOf[Group(groups, i)];
    for (const CrtcPicture::Output& output : shown[i]->outputs) {
      if (output.connected) outputs.push_back(output.id);
    }
  }
  std::vector<std::vector<OutputId>> sets;
  for (auto& outputs : outputsOf) {
    std::sort(outputs.begin(), outputs.end());
    outputs.erase(std::unique(outputs.begin(), outputs.end()), outputs.end());
    if (outputs.size() >= 2) sets.push_back(std::move(outputs));
  }
  std::sort(sets.begin(), sets.end());
  return sets;
}

}  // namespace Platform::Linux
