#pragma once

#include <string>

#include "platform/mode_request.h"

// The debug log's line for a request from outside the menu.
std::string RequestLine(Platform::ModeRequest request, Platform::RequestSource source);
