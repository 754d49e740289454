#pragma once

#include <string>

namespace Platform {

// The system's debug log: one plain line per event, with no level or time stamp added by the
// application.
class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void Write(const std::string& line) = 0;
};

}  // namespace Platform
