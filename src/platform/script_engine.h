#pragma once

#include <string_view>

namespace Platform {

// Which presentation action a script performs, and whether it applies (on) or undoes it.
enum class PresentationAction { DisableNotifications, HideActiveApps, HideDesktopIcons };

struct ScriptId {
  PresentationAction action;
  bool on;

  bool operator==(const ScriptId&) const = default;
};

// Runs a presentation script. An engine that cannot run the text itself (there is no AppleScript
// on Linux) performs the identified action natively.
class ScriptEngine {
 public:
  virtual ~ScriptEngine() = default;

  // Returns when the script has run to its end or stopped at an error; reports nothing back.
  virtual void Run(ScriptId id, std::string_view source) = 0;
};

}  // namespace Platform
