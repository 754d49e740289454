/*
 * Holds the process-wide store; callers dereference Preferences unchecked, so Initialize must run
 * before them.
 */
#include "preferences/preferences_module.h"

namespace PreferencesModule {

std::shared_ptr<Prefs> Preferences;

void Initialize(const std::string& appName, const Platform::DataFolder& dataFolder,
                Platform::Files& files) {
  Preferences = std::make_shared<Prefs>(appName, dataFolder, files);
}

}  // namespace PreferencesModule
