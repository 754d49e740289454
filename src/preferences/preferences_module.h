#pragma once

#include <memory>
#include <string>

#include "preferences/prefs.h"

namespace PreferencesModule {

// The one preference store of the running application; empty until Initialize.
extern std::shared_ptr<Prefs> Preferences;

// Creates a new, empty store for the application and puts it in Preferences, releasing any
// earlier one. It does not load.
void Initialize(const std::string& appName, const Platform::DataFolder& dataFolder,
                Platform::Files& files);

}  // namespace PreferencesModule
