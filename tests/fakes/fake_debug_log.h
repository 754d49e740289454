#pragma once

#include <string>
#include <vector>

#include "platform/debug_log.h"

namespace Fakes {

class FakeDebugLog : public Platform::DebugLog {
 public:
  void Write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

}  // namespace Fakes
