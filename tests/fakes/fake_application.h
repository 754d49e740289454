#pragma once

#include <vector>

#include "platform/application.h"

namespace Fakes {

// Records each request to quit; the test delivers the close event itself, as the framework would.
class FakeApplication : public Platform::Application {
 public:
  void Quit(int exitCode) override { quitCodes.push_back(exitCode); }
  std::vector<int> quitCodes;
};

}  // namespace Fakes
