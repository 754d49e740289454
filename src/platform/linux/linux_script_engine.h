#pragma once

#include "platform/script_engine.h"

namespace Platform::Linux {

// Linux has no AppleScript: the presentation actions are performed natively, by their identity.
class LinuxScriptEngine : public ScriptEngine {
 public:
  void Run(ScriptId id, std::string_view source) override;
};

}  // namespace Platform::Linux
