#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/process.h"
#include "sessions/real_session.h"

namespace Sessions {

// A program of the session's user that views a screen cast through PipeWire
// (plovix_screen_cast_viewer): it links itself to the cast's node and takes in its frames, and
// tells what PipeWire's graph showed it. Ended with the object.
class ScreenCastViewer {
 public:
  ScreenCastViewer(const RealSession& session, std::uint32_t node);

  // The node's media class and name as the graph lists them; empty before it has found the node.
  std::string Listing() const;
  // Whether it has said the word: "streaming" (linked, the format agreed), "frame" (picture data
  // came) or "gone" (the node has left the graph).
  bool Said(const std::string& word) const;
  // Everything it has said and its errors, for a failure message.
  std::string Report() const;

 private:
  std::filesystem::path mOutput;
  std::filesystem::path mErrors;
  std::unique_ptr<::Desktop::Process> mProcess;
};

}  // namespace Sessions
