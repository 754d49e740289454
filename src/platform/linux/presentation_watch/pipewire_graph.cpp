#include "platform/linux/presentation_watch/pipewire_graph.h"

#include <string_view>
#include <utility>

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

// Whether a program other than Plasma's shell takes the node's stream in. A consumer whose program
// is not known yet is not counted: the shell would be taken for a share until it has told.
bool TakenInBeyondPlasmaShell(const PipeWireGraph& graph, std::uint32_t node) {
  for (const auto& [id, link] : graph.links) {
    if (link.output != node) continue;
    const auto input = graph.nodes.find(link.input);
    if (input == graph.nodes.end()) continue;
    const std::string_view program = Program(graph, input->second.client);
    if (!program.empty() && program != "plasmashell") return true;
  }
  return false;
}

}  // namespace

void PipeWireGraph::Add(std::uint32_t id, Node node) {
  if (nodes.size() < kMaxObjects || nodes.contains(id)) nodes[id] = std::move(node);
}

void PipeWireGraph::Add(std::uint32_t id, Link link) {
  if (links.size() < kMaxObjects || links.contains(id)) links[id] = link;
}

void PipeWireGraph::Remove(std::uint32_t id) {
  nodes.erase(id);
  links.erase(id);
  programs.erase(id);
}

std::set<std::uint32_t> ScreenShares(const PipeWireGraph& graph) {
  std::set<std::uint32_t> shares;
  for (const auto& [id, node] : graph.nodes) {
    if (node.mediaClass != "Stream/Output/Video" || !FromCompositor(graph, node)) continue;
    // KWin makes streams for Plasma's own window thumbnails too, whenever one is shown: its
    // streams count only once another program takes them in.
    if (FromKWin(graph, node) && !TakenInBeyondPlasmaShell(graph, id)) continue;
    shares.insert(id);
  }
  return shares;
}

}  // namespace Platform::Linux
