#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace PreferencesModule {

// One stored preference: any JSON value. The options are stored as JSON booleans.
using PreferenceValue = nlohmann::ordered_json;

// The value read as a boolean: a boolean as it is, a number as true when not zero, and the texts
// "true", "1", "yes", "on" and "false", "0", "no", "off" in any letter case; nothing for any other
// value, which a hand edit may have left.
std::optional<bool> AsBoolean(const PreferenceValue& value);

}  // namespace PreferencesModule
