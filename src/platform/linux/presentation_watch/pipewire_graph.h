#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Platform::Linux {

// What is known of PipeWire's objects, as its registry announces them and as the clients tell of
// themselves once bound.
struct PipeWireGraph {
  struct Node {
    std::string mediaClass;
    std::string name;
    std::uint32_t client = 0;
  };
  struct Link {
    std::uint32_t output = 0;
    std::uint32_t input = 0;
  };

  // The most objects of each kind kept: a client that floods PipeWire with them costs a bounded
  // amount of memory. Nodes other than video streams out fill half of it at most, so that a flood
  // of them leaves room for the streams that may be shares.
  static constexpr std::size_t kMaxObjects = 4096;
  // The most bytes kept of a name or a class: those told apart are far shorter, and a client that
  // gives huge ones costs no more than this.
  static constexpr std::size_t kMaxText = 64;

  // Each object kept unless the graph has as many of its kind already; a link only from a video
  // stream out, as no other can make a share.
  void Add(std::uint32_t id, Node node);
  void Add(std::uint32_t id, Link link);
  void SetProgram(std::uint32_t client, std::string program);
  void Remove(std::uint32_t id);

  std::map<std::uint32_t, Node> nodes;
  // The program of each client that has told it; only the clients bound are told, as many as
  // the other kinds at most.
  std::map<std::uint32_t, std::string> programs;
  std::map<std::uint32_t, Link> links;
};

// The nodes of the graph that share a screen: the compositor's screen-cast streams (GNOME's
// gnome-shell, KDE's kwin_wayland), known by the program that makes them or by their name. A
// camera is none; nor is a KWin stream that only Plasma's own shell takes in (the task manager's
// window thumbnails).
std::set<std::uint32_t> ScreenShares(const PipeWireGraph& graph);

}  // namespace Platform::Linux
