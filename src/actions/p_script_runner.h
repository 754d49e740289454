#pragma once

#include <string_view>

#include "platform/script_engine.h"

namespace PModule {

// The presentation actions. Each runs one fixed script through the script engine and returns
// when it has finished; true applies the change, false undoes it.
class PScriptRunner {
 public:
  explicit PScriptRunner(Platform::ScriptEngine& engine) : mEngine(engine) {}

  // Runs the text and drops whatever the engine makes of it: a failed script is no failure here.
  void RunAppleScript(Platform::ScriptId id, std::string_view source);

  void DisableNotifications(bool on);
  void HideActiveApps(bool on);
  void HideDesktopIcons(bool on);

 private:
  Platform::ScriptEngine& mEngine;
};

}  // namespace PModule
