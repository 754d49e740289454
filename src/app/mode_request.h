#pragma once

#include <string>

#include "platform/mode_request.h"

using Platform::ModeRequest;
using Platform::ModeRequestName;
using Platform::ModeRequestNamed;
using Platform::RequestSource;

// The debug log's line for a request from outside the menu.
std::string RequestLine(ModeRequest request, RequestSource source);
