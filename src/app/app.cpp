#include "app/app.h"

#include "app/app_name.h"
#include "platform/io_error.h"
#include "preferences/option.h"
#include "preferences/preferences_module.h"

using PreferencesModule::Preferences;

App::App(Platform::Services services) : mServices(services) {}

void App::InitializePreferences() {
  PreferencesModule::Initialize(std::string(kAppName), mServices.dataFolder, mServices.files);
  bool loaded = false;
  try {
    loaded = Preferences->Load();
  } catch (const Platform::IOError&) {
    // An unreadable file must not keep the application from starting; the defaults stand in for
    // it, and a save that fails as well is reported then.
    loaded = false;
  }
  if (loaded)
    return;
  for (const auto& option : PreferencesModule::Options::All) {
    (*Preferences)[std::string(option.key)] = option.defaultValue;
  }
}

void App::SavePreferences() {
  if (!Preferences->Save())
    mServices.messageBox.Show("Could not save preferences.");
}
