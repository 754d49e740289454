#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/mode_request.h"

// The addresses that switch presentation mode where a system hands them to Plovix (macOS opens
// them in Plovix by its URL scheme): plovix://activate, plovix://deactivate, plovix://toggle.
// The scheme's letter case does not count; a slash after the name is allowed; anything else
// (another name, a path, a query, a fragment) is no request.
std::optional<Platform::ModeRequest> PresentationUrlRequest(std::string_view url);

// The address for the debug log: control characters escaped and cut to a length, so that an
// address can neither forge log lines nor flood the log.
std::string LoggableUrl(std::string_view url);
