#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Support {

// A private PipeWire daemon with only the modules that streams, links and access need, and
// nothing that reaches for the machine's devices or buses; stand-ins for the programs that use it
// run under the names of those programs.
class PrivatePipeWire {
 public:
  // On a runtime folder of its own, which this process takes as its own too, so that its own
  // clients connect to it.
  PrivatePipeWire();
  // On the runtime folder of a private desktop, where the desktop's programs find it.
  explicit PrivatePipeWire(std::filesystem::path runtime);

  void Start();
  // Ends the daemon at once, without a word to its clients.
  void Kill();
  // Where its clients connect.
  std::filesystem::path Socket() const { return mRuntime / "pipewire-0"; }

  // Runs the stand-in as the program and waits until its stream is in the graph.
  std::unique_ptr<Desktop::Process> Run(const std::string& program,
                                        const std::vector<std::string>& arguments);

 private:
  std::vector<std::string> Environment() const;

  TemporaryFolder mFolder;
  std::filesystem::path mRuntime;
  std::unique_ptr<Desktop::Process> mDaemon;
  int mRuns = 0;
};

}  // namespace Support
