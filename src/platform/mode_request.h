#pragma once

namespace Platform {

// What a request asks of presentation mode, and where it came from.
enum class ModeRequest { Activate, Deactivate, Toggle };
enum class RequestSource { Menu, CommandLine, DBus, Launcher, Url };

}  // namespace Platform
