// Which nodes of PipeWire's graph are shared screens, and how much of a flood of objects is kept.

#include "platform/linux/presentation_watch/pipewire_graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace Platform::Linux {
namespace {

constexpr const char* kCast = "Stream/Output/Video";

TEST(PipeWireGraphTest, AKWinStreamIsAShareOnceAProgramBesidesPlasmaShellHasToldItTakesItIn) {
  PipeWireGraph graph;
  graph.programs = {{1, "kwin_wayland"}, {2, "plasmashell"}};
  graph.Add(10, PipeWireGraph::Node{kCast, "kwin-screencast-window", 1});
  graph.Add(11, PipeWireGraph::Node{"Stream/Input/Video", "thumbnail", 2});
  graph.Add(20, PipeWireGraph::Link{10, 11});
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{});
  // A consumer whose program is not known yet.
  graph.Add(12, PipeWireGraph::Node{"Stream/Input/Video", "viewer", 3});
  graph.Add(21, PipeWireGraph::Link{10, 12});
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{});
  graph.programs[3] = "firefox";
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{10});
  graph.Remove(21);
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{});
}

TEST(PipeWireGraphTest, ANodeOfAnUnknownClientIsKnownByItsName) {
  PipeWireGraph graph;
  graph.Add(10, PipeWireGraph::Node{kCast, "meta-screen-cast-src", 7});
  graph.Add(11, PipeWireGraph::Node{kCast, "other", 7});
  graph.Add(12, PipeWireGraph::Node{"Video/Source", "meta-screen-cast-src", 7});
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{10});
}

TEST(PipeWireGraphTest, AFloodOfObjectsIsKeptToTheLimitAndAKnownOneIsStillUpdated) {
  PipeWireGraph graph;
  for (std::uint32_t id = 0; id < 2 * PipeWireGraph::kMaxObjects; ++id) {
    graph.Add(id, PipeWireGraph::Node{kCast, "flood", 1});
    graph.Add(id + 100000, PipeWireGraph::Link{id, id});
  }
  EXPECT_EQ(graph.nodes.size(), PipeWireGraph::kMaxObjects);
  EXPECT_EQ(graph.links.size(), PipeWireGraph::kMaxObjects);
  graph.Add(0, PipeWireGraph::Node{kCast, "meta-screen-cast-src", 1});
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{0});
  graph.Remove(1);
  graph.Add(1, PipeWireGraph::Node{kCast, "kwin-screencast-DP-1", 1});
  EXPECT_EQ(graph.nodes.at(1).name, "kwin-screencast-DP-1");
}

TEST(PipeWireGraphTest, AFloodOfOtherNodesLeavesRoomForTheScreenCasts) {
  PipeWireGraph graph;
  for (std::uint32_t id = 0; id < PipeWireGraph::kMaxObjects; ++id) {
    graph.Add(id, PipeWireGraph::Node{"Audio/Sink", "flood", 1});
  }
  graph.Add(100000, PipeWireGraph::Node{kCast, "meta-screen-cast-src", 1});
  EXPECT_EQ(ScreenShares(graph), std::set<std::uint32_t>{100000});
}

TEST(PipeWireGraphTest, HugeTextsAreKeptToTheirStartAndStillTellAShare) {
  PipeWireGraph graph;
  const std::string huge(1 << 20, 'x');
  graph.SetProgram(1, "gnome-shell" + huge);
  graph.SetProgram(2, "kwin_wayland");
  graph.SetProgram(3, huge);
  graph.Add(10, PipeWireGraph::Node{kCast, "meta-screen-cast-src" + huge, 1});
  graph.Add(11, PipeWireGraph::Node{kCast + huge, "meta-screen-cast-src", 2});
  graph.Add(12, PipeWireGraph::Node{kCast, "kwin-screencast-" + huge, 2});
  graph.Add(13, PipeWireGraph::Node{"Stream/Input/Video", huge, 3});
  graph.Add(20, PipeWireGraph::Link{12, 13});
  EXPECT_EQ(ScreenShares(graph), (std::set<std::uint32_t>{10, 12}));
  // What the texts hold in memory, not only what they say.
  for (const auto& [id, node] : graph.nodes) {
    EXPECT_LE(node.mediaClass.capacity() + node.name.capacity(), 2 * PipeWireGraph::kMaxText) << id;
  }
  for (const auto& [id, program] : graph.programs) {
    EXPECT_LE(program.capacity(), PipeWireGraph::kMaxText) << id;
  }
}

// Each change in PipeWire asks for the shares anew: a graph as full as it is kept answers at once,
// however its streams and links are made.
// Every KWin stream taken in by Plasma's shell alone, with the graph as full as it may be.
TEST(PipeWireGraphTest, AFullGraphOfPlasmaShellsThumbnailsHoldsNoShare) {
  PipeWireGraph graph;
  graph.programs = {{1, "kwin_wayland"}, {2, "plasmashell"}};
  constexpr std::uint32_t kConsumers = 16;
  for (std::uint32_t id = 0; id < PipeWireGraph::kMaxObjects; ++id) {
    graph.Add(id, id < kConsumers ? PipeWireGraph::Node{"Stream/Input/Video", "thumbnail", 2}
                                  : PipeWireGraph::Node{kCast, "kwin-screencast-window", 1});
  }
  for (std::uint32_t link = 0; link < PipeWireGraph::kMaxObjects; ++link) {
    graph.Add(100000 + link,
              PipeWireGraph::Link{kConsumers + link / kConsumers, link % kConsumers});
  }
  EXPECT_EQ(ScreenShares(graph).size(), 0U);
  // One consumer becomes another program's viewer: the streams it takes in are shares.
  graph.programs[3] = "firefox";
  graph.Add(0, PipeWireGraph::Node{"Stream/Input/Video", "viewer", 3});
  EXPECT_EQ(ScreenShares(graph).size(), PipeWireGraph::kMaxObjects / kConsumers);
}

}  // namespace
}  // namespace Platform::Linux
