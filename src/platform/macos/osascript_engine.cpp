#include "platform/macos/osascript_engine.h"

#include "platform/macos/osascript.h"

namespace Platform::MacOS {

OsascriptEngine::OsascriptEngine(std::filesystem::path osascript)
    : mOsascript(std::move(osascript)) {}

void OsascriptEngine::Run(ScriptId /*id: AppleScript performs the text itself*/,
                          std::string_view source) {
  RunOsascript(mOsascript, source);
}

}  // namespace Platform::MacOS
