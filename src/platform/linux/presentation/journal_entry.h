#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

namespace Platform::Linux {

// Checks of what a journal entry read from the file holds, before anything trusts it.

// An object with exactly these members and no others.
bool HasExactly(const nlohmann::json& entry, std::initializer_list<std::string_view> members);
// A whole number from 0 to 2^32 - 1, as X11 ids and process ids are.
bool IsUint32(const nlohmann::json& value);

}  // namespace Platform::Linux
