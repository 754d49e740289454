#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Support {

// A stand-in for osascript that records, for each run, its arguments and the exact bytes it read
// on standard input. How it behaves is set through the environment of the process that starts it:
// PLOVIX_STUB_SLEEP (seconds before it ends), PLOVIX_STUB_PRINT (its output),
// PLOVIX_STUB_STDERR (its error output) and PLOVIX_STUB_EXIT (its exit code).
class StubOsascript {
 public:
  // Writes the stub into the folder; runs are recorded in folder/runs, emptied first.
  explicit StubOsascript(const std::filesystem::path& folder);

  const std::filesystem::path& Program() const { return mProgram; }
  const std::filesystem::path& Runs() const { return mRuns; }

  int RunCount() const;
  std::string Input(int run) const;
  std::vector<std::string> Arguments(int run) const;
  bool Finished(int run) const;

 private:
  std::filesystem::path mProgram;
  std::filesystem::path mRuns;
};

}  // namespace Support
