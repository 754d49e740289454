#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a request asks of presentation mode, and where it came from.
enum class ModeRequest { Activate, Deactivate, Toggle };
enum class RequestSource { Menu, CommandLine, DBus, Launcher, Url };

// The request's name as the command line, D-Bus actions and addresses spell it: "activate",
// "deactivate", "toggle".
std::string_view ModeRequestName(ModeRequest request);
// The request that a name stands for, or nothing for any other text (letter case counts).
std::optional<ModeRequest> ModeRequestNamed(std::string_view name);
// The debug log's line for a request from outside the menu.
std::string RequestLine(ModeRequest request, RequestSource source);
