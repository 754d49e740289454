#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/script_engine.h"

namespace Fakes {

// Records every script run, in order; onRun lets a test look at the application while it runs.
class FakeScriptEngine : public Platform::ScriptEngine {
 public:
  struct ScriptRun {
    Platform::ScriptId id;
    std::string source;
  };

  void Run(Platform::ScriptId id, std::string_view source) override {
    runs.push_back({id, std::string(source)});
    if (onRun) onRun(id);
  }

  std::vector<ScriptRun> runs;
  std::function<void(Platform::ScriptId)> onRun;
};

}  // namespace Fakes
