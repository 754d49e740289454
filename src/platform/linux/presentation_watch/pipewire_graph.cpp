#include "platform/linux/presentation_watch/pipewire_graph.h"

#include <string_view>

namespace Platform::Linux {
namespace {

std::string_view Program(const PipeWireGraph& graph, std::uint32_t client) {
  const auto program = graph.programs.find(client);
  return program != graph.programs.end() ? std::string_view(program->second) : std::string_view();
}

bool FromKWin(const PipeWireGraph& graph, const PipeWireGraph::Node& node) {
  return Program(graph, node.client) == "kwin_wayland" || node.name.starts_with("kwin-screencast");
}

bool FromCompositor(const PipeWireGraph& graph, const PipeWireGraph::Node& node) {
  return FromKWin(graph, node) || Program(graph, node.client) == "gnome-shell" ||
         node.name.starts_with("meta-screen-cast-src");
}

// Whether everything that takes the node's stream in belongs to Plasma's shell; a stream that
// nothing takes in yet is a share about to start.
bool OnlyForPlasmaShell(const PipeWireGraph& graph, std::uint32_t node) {
  bool consumed = false;
  for (const auto& [id, link] : graph.links) {
    if (link.output != node) continue;
    consumed = true;
    const auto input = graph.nodes.find(link.input);
    if (input == graph.nodes.end() || Program(graph, input->second.client) != "plasmashell") {
      return false;
    }
  }
  return consumed;
}

}  // namespace

std::set<std::uint32_t> ScreenShares(const PipeWireGraph& graph) {
  std::set<std::uint32_t> shares;
  for (const auto& [id, node] : graph.nodes) {
    if (node.mediaClass != "Stream/Output/Video" || !FromCompositor(graph, node)) continue;
    if (FromKWin(graph, node) && OnlyForPlasmaShell(graph, id)) continue;
    shares.insert(id);
  }
  return shares;
}

}  // namespace Platform::Linux
