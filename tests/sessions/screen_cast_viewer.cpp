/*
 * Starts the viewer program as the session's user for one node and reads back what it has written
 * to its output file.
 */
#include "sessions/screen_cast_viewer.h"

#include <sstream>

#include "support/temporary_folder.h"

namespace Sessions {

namespace fs = std::filesystem;

namespace {

// Each viewer's own name for its files: PipeWire gives a gone node's id to a later one.
std::string NextName() {
  // Counts across every viewer in this process, so no two share a file name.
  static int viewers = 0;
  return "viewer-" + std::to_string(++viewers);
}

}  // namespace

ScreenCastViewer::ScreenCastViewer(const RealSession& session, std::uint32_t node) {
  const std::string name = NextName();
  mOutput = session.Home() / (name + ".out");
  mErrors = session.Home() / (name + ".log");
  const fs::path program = session.Provide(PLOVIX_SCREEN_CAST_VIEWER);
  mProcess = session.StartAsUser({program.string(), std::to_string(node)}, mErrors, mOutput);
}

std::string ScreenCastViewer::Listing() const {
  // A missing file means the program has written nothing yet, and it reads as empty.
  std::istringstream lines(fs::exists(mOutput) ? Support::ReadFile(mOutput) : "");
  const std::string word = "listed ";
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(word)) return line.substr(word.size());
  }
  return "";
}

bool ScreenCastViewer::Said(const std::string& word) const {
  // The leading newline lets the first line match like the others, and a whole line must equal the
  // word: "\nlisted x\nstreaming\n" contains "\nstreaming\n" but not "\nstream\n".
  return fs::exists(mOutput) &&
         ("\n" + Support::ReadFile(mOutput)).find("\n" + word + "\n") != std::string::npos;
}

std::string ScreenCastViewer::Report() const {
  const auto read = [](const fs::path& file) {
    return fs::exists(file) ? Support::ReadFile(file) : std::string();
  };
  return "the viewer said:\n" + read(mOutput) + "its errors:\n" + read(mErrors);
}

}  // namespace Sessions
