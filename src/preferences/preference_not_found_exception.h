#pragma once

#include <stdexcept>
#include <string>

namespace PreferencesModule {

// Raised when a key is read that the store does not hold.
class PreferenceNotFoundException : public std::runtime_error {
 public:
  explicit PreferenceNotFoundException(const std::string& key)
      : std::runtime_error("Preference value '" + key + "' does not exist.") {}
};

}  // namespace PreferencesModule
