#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/application.h"

namespace Fakes {

// Records each request to quit; the test delivers the close event itself, as the framework would.
class FakeApplication : public Platform::Application {
 public:
  void Quit(int exitCode) override { quitCodes.push_back(exitCode); }
  std::optional<std::filesystem::path> ExecutableFile() const override { return executable; }
  bool IsBundled() const override { return bundled; }

  std::vector<int> quitCodes;
  std::optional<std::filesystem::path> executable = "/usr/bin/plovix";
  bool bundled = false;
};

}  // namespace Fakes
