#include "platform/linux/presentation_watch/mirror_sets.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform::Linux {
namespace {

using Sets = std::vector<std::vector<OutputId>>;

CrtcPicture At(int x, int y, int width, int height, std::vector<OutputId> outputs, int screen = 0) {
  CrtcPicture picture{
      .screen = screen, .x = x, .y = y, .width = width, .height = height, .outputs = {}};
  for (const OutputId output : outputs) picture.outputs.push_back({.id = output});
  return picture;
}

CrtcPicture Unplugged(CrtcPicture picture, OutputId output) {
  for (auto& each : picture.outputs) {
    if (each.id == output) each.connected = false;
  }
  return picture;
}

struct Case {
  std::string name;
  std::vector<CrtcPicture> pictures;
  Sets mirrored;
};

TEST(MirrorSetsTest, TellsWhichOutputsShowTheSamePicture) {
  const std::vector<Case> cases{
      {"nothing shown", {}, {}},
      {"one output", {At(0, 0, 1920, 1080, {10})}, {}},
      {"extended side by side", {At(0, 0, 1920, 1080, {10}), At(1920, 0, 1024, 768, {11})}, {}},
      {"extended above", {At(0, 768, 1920, 1080, {10}), At(0, 0, 1024, 768, {11})}, {}},
      {"same area", {At(0, 0, 1920, 1080, {10}), At(0, 0, 1920, 1080, {11})}, {{10, 11}}},
      {"same area away from the origin",
       {At(1920, 0, 1280, 1024, {12}), At(0, 0, 1920, 1080, {10}), At(1920, 0, 1280, 1024, {11})},
       {{11, 12}}},
      {"one CRTC drives two outputs", {At(0, 0, 1920, 1080, {11, 10})}, {{10, 11}}},
      {"a smaller mode in the corner",
       {At(0, 0, 1920, 1080, {10}), At(0, 0, 1024, 768, {11})},
       {{10, 11}}},
      {"the larger one second",
       {At(0, 0, 1024, 768, {11}), At(0, 0, 1920, 1080, {10})},
       {{10, 11}}},
      {"only overlapping", {At(0, 0, 1920, 1080, {10}), At(1000, 0, 1920, 1080, {11})}, {}},
      {"one pixel out", {At(0, 0, 1920, 1080, {10}), At(1, 0, 1920, 1080, {11})}, {}},
      {"two mirrors",
       {At(0, 0, 1024, 768, {10}), At(1024, 0, 1024, 768, {12}), At(0, 0, 1024, 768, {11}),
        At(1024, 0, 1024, 768, {13})},
       {{10, 11}, {12, 13}}},
      {"a mirror beside an extension",
       {At(0, 0, 1920, 1080, {10}), At(0, 0, 1920, 1080, {11}), At(1920, 0, 1024, 768, {12})},
       {{10, 11}}},
      {"two outputs in one large picture",
       {At(0, 0, 1024, 768, {11}), At(0, 0, 2048, 768, {10}), At(1024, 0, 1024, 768, {12})},
       {{10, 11, 12}}},
      {"three of one picture",
       {At(0, 0, 800, 600, {10}), At(0, 0, 800, 600, {11}), At(0, 0, 800, 600, {12})},
       {{10, 11, 12}}},
      {"same area of two X screens",
       {At(0, 0, 1920, 1080, {10}, 0), At(0, 0, 1920, 1080, {11}, 1)},
       {}},
      {"the projector unplugged but still on",
       {At(0, 0, 1920, 1080, {10}), Unplugged(At(0, 0, 1920, 1080, {11}), 11)},
       {}},
      {"a clone unplugged", {Unplugged(At(0, 0, 1920, 1080, {10, 11}), 11)}, {}},
      {"an unplugged output does not join pictures",
       {At(0, 0, 1024, 768, {10}), Unplugged(At(0, 0, 2048, 768, {12}), 12),
        At(1024, 0, 1024, 768, {11})},
       {}},
      {"a picture of no size", {At(0, 0, 1920, 1080, {10}), At(0, 0, 0, 0, {11})}, {}},
      {"a CRTC without outputs", {At(0, 0, 1920, 1080, {10}), At(0, 0, 1920, 1080, {})}, {}},
      {"an output named twice", {At(0, 0, 1920, 1080, {10, 10})}, {}},
      {"far from the origin",
       {At(-32768, 32000, 32767, 767, {10}), At(-32768, 32000, 32767, 767, {11})},
       {{10, 11}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MirrorSets(c.pictures), c.mirrored) << c.name;
  }
}

}  // namespace
}  // namespace Platform::Linux
