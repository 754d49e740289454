#pragma once

#include <string_view>

// Names the preferences folder and file.
inline constexpr std::string_view kAppName = "Plovix";
