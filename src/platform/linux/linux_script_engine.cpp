#include "platform/linux/linux_script_engine.h"

namespace Platform::Linux {

// TODO(#7): Do Not Disturb, desktop icons and other windows on the Linux desktops.
void LinuxScriptEngine::Run(ScriptId /*id*/, std::string_view /*source*/) {}

}  // namespace Platform::Linux
