#pragma once

#include <filesystem>

#include "platform/script_engine.h"

namespace Platform::MacOS {

// Runs each presentation script through the system's AppleScript runner and waits for its end.
// What the script prints, its errors and its exit status are dropped: a failed script is no
// failure of the application.
class OsascriptEngine : public ScriptEngine {
 public:
  explicit OsascriptEngine(std::filesystem::path osascript);
  void Run(ScriptId id, std::string_view source) override;

 private:
  std::filesystem::path mOsascript;
};

}  // namespace Platform::MacOS
