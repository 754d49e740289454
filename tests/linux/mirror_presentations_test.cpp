#include "platform/linux/presentation_watch/mirror_presentations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/presentation_watch/mirror_sets.h"

namespace Platform::Linux {
namespace {

using Sets = std::vector<std::vector<OutputId>>;

std::string Ids(const std::vector<PresentationId>& ids) {
  std::string text;
  for (const PresentationId id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

// What one update reports, and what is going on after it.
struct Step {
  Sets sets;
  std::string ended;
  std::string started;
  std::string goingOn;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

TEST(MirrorPresentationsTest, GivesEachMirrorAnIdentityWhileItGoesOn) {
  const std::vector<Case> cases{
      {"a mirror starts and ends", {{{}, "", "", ""}, {{{1, 2}}, "", "1", "1"}, {{}, "1", "", ""}}},
      {"the same mirror again is another presentation",
       {{{{1, 2}}, "", "1", "1"}, {{}, "1", "", ""}, {{{1, 2}}, "", "2", "2"}}},
      {"a third display joins and one leaves",
       {{{{1, 2}}, "", "1", "1"},
        {{{1, 2, 3}}, "", "", "1"},
        {{{2, 3}}, "", "", "1"},
        {{{2, 3}}, "", "", "1"}}},
      {"the projector swapped for another while the laptop mirrors",
       {{{{1, 2}}, "", "1", "1"}, {{{1, 3}}, "", "", "1"}}},
      {"all displays swapped at once", {{{{1, 2}}, "", "1", "1"}, {{{3, 4}}, "1", "2", "2"}}},
      {"two mirrors become one: the first goes on",
       {{{{3, 4}}, "", "1", "1"},
        {{{1, 2}, {3, 4}}, "", "2", "1 2"},
        {{{1, 2, 3, 4}}, "2", "", "1"}}},
      {"one mirror splits in two: one goes on",
       {{{{1, 2, 3, 4}}, "", "1", "1"}, {{{1, 2}, {3, 4}}, "", "2", "1 2"}}},
      {"two at once, one ends",
       {{{{1, 2}, {3, 4}}, "", "1 2", "1 2"}, {{{3, 4}}, "1", "", "2"}, {{}, "2", "", ""}}},
  };
  for (const Case& c : cases) {
    MirrorPresentations<std::vector<OutputId>> presentations;
    int number = 0;
    for (const Step& step : c.steps) {
      const auto changes = presentations.Update(step.sets);
      ++number;
      EXPECT_EQ(Ids(changes.ended), step.ended) << c.name << ", step " << number;
      EXPECT_EQ(Ids(changes.started), step.started) << c.name << ", step " << number;
      EXPECT_EQ(Ids(presentations.GoingOn()), step.goingOn) << c.name << ", step " << number;
    }
  }
}

}  // namespace
}  // namespace Platform::Linux
