#pragma once

#include "platform/debug_log.h"

namespace Platform::Qt {

// Linux: one line on standard error, which the journal keeps for an autostarted application.
// macOS: the unified log.
class QtDebugLog : public DebugLog {
 public:
  void Write(const std::string& line) override;
};

}  // namespace Platform::Qt
