#include "platform/linux/presentation_watch/pipewire_graph.h"

#include <string_view>
#include <utility>

namespace Platform::Linux {
namespace {

constexpr std::string_view kVideoOutput = "Stream/Output/Video";

// A copy of the start: a text cut in place would keep the memory of the whole.
std::string Kept(std::string text) {
  return text.size() > PipeWireGraph::kMaxText ? text.substr(0, PipeWireGraph::kMaxText) : text;
}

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

// The nodes whose stream a program other than Plasma's shell takes in. A consumer whose program
// is not known yet is not counted: the shell would be taken for a share until it has told. One
// pass over the links, however many streams there are.
std::set<std::uint32_t> TakenInBeyondPlasmaShell(const PipeWireGraph& graph) {
  std::set<std::uint32_t> taken;
  for (const auto& [id, link] : graph.links) {
    const auto input = graph.nodes.find(link.input);
    if (input == graph.nodes.end()) continue;
    const std::string_view program = Program(graph, input->second.client);
    if (!program.empty() && program != "plasmashell") taken.insert(link.output);
  }
  return taken;
}

}  // namespace

void PipeWireGraph::Add(std::uint32_t id, Node node) {
  const std::size_t room = node.mediaClass == kVideoOutput ? kMaxObjects : kMaxObjects / 2;
  if (nodes.size() >= room && !nodes.contains(id)) return;
  nodes[id] = Node{Kept(std::move(node.mediaClass)), Kept(std::move(node.name)), node.client};
}

void PipeWireGraph::Add(std::uint32_t id, Link link) {
  const auto output = nodes.find(link.output);
  if (output == nodes.end() || output->second.mediaClass != kVideoOutput) return;
  if (links.size() < kMaxObjects || links.contains(id)) links[id] = link;
}

void PipeWireGraph::SetProgram(std::uint32_t client, std::string program) {
  programs[client] = Kept(std::move(program));
}

void PipeWireGraph::Remove(std::uint32_t id) {
  nodes.erase(id);
  links.erase(id);
  programs.erase(id);
}

std::set<std::uint32_t> ScreenShares(const PipeWireGraph& graph) {
  const std::set<std::uint32_t> taken = TakenInBeyondPlasmaShell(graph);
  std::set<std::uint32_t> shares;
  for (const auto& [id, node] : graph.nodes) {
    if (node.mediaClass != kVideoOutput || !FromCompositor(graph, node)) continue;
    // KWin makes streams for Plasma's own window thumbnails too, whenever one is shown: its
    // streams count only once another program takes them in.
    if (FromKWin(graph, node) && !taken.contains(id)) continue;
    shares.insert(id);
  }
  return shares;
}

}  // namespace Platform::Linux
