#pragma once

namespace Settings {

// What the settings window asks of the application after it has stored an option.
class AppActions {
 public:
  virtual ~AppActions() = default;

  // Writes the preferences file; tells the user when that fails.
  virtual void SavePreferences() = 0;
  // Makes the status menu's check marks follow the options.
  virtual void UpdateMenuUI() = 0;
  // Adds the application to the login items, or removes it.
  virtual void LaunchAtLogin(bool enable) = 0;
};

}  // namespace Settings
