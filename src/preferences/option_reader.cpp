/*
 * Both failure paths fall back to the default: a missing key through the exception Get throws, and
 * a non-boolean value through AsBoolean's empty result.
 */
#include "preferences/option_reader.h"

#include <string>

#include "preferences/preference_not_found_exception.h"

namespace PreferencesModule {

bool ReadOption(const Prefs& store, const Option& option) {
  try {
    return AsBoolean(store.Get(std::string(option.key))).value_or(option.defaultValue);
  } catch (const PreferenceNotFoundException&) {
    return option.defaultValue;
  }
}

std::int64_t ReadOptionState(const Prefs& store, const Option& option) {
  return ReadOption(store, option) ? 1 : 0;
}

}  // namespace PreferencesModule
