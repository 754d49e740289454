/*
 * Converts a hand-editable preference value to a boolean, trying JSON booleans, then the three
 * number kinds, then a small set of texts. Any other value, including a string with blanks around
 * a word, yields nothing.
 */
#include "preferences/preference_value.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace PreferencesModule {
namespace {

constexpr std::array<std::string_view, 4> kTrueTexts{"true", "1", "yes", "on"};
constexpr std::array<std::string_view, 4> kFalseTexts{"false", "0", "no", "off"};

bool Contains(const std::array<std::string_view, 4>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

std::optional<bool> AsBoolean(const PreferenceValue& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    // Lower-cases through unsigned char, since std::tolower on a negative char is undefined; "Yes"
    // thus becomes "yes" and matches kTrueTexts.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (Contains(kTrueTexts, text)) return true;
    if (Contains(kFalseTexts, text)) return false;
  }
  return std::nullopt;
}

}  // namespace PreferencesModule
