#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/mode_request.h"

using Platform::ModeRequest;
using Platform::RequestSource;

// The request's name as the command line, D-Bus actions and addresses spell it: "activate",
// "deactivate", "toggle".
std::string_view ModeRequestName(ModeRequest request);
// The request that a name stands for, or nothing for any other text (letter case counts).
std::optional<ModeRequest> ModeRequestNamed(std::string_view name);
// The debug log's line for a request from outside the menu.
std::string RequestLine(ModeRequest request, RequestSource source);
