#pragma once

#include "platform/services.h"

// The application object: receives the application's events and owns its state.
class App {
 public:
  explicit App(Platform::Services services);
  virtual ~App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Creates the preference store and loads the preferences file, or assigns the defaults when
  // nothing could be loaded.
  virtual void InitializePreferences();

  // Writes the preferences file; tells the user when that fails.
  virtual void SavePreferences();

 private:
  Platform::Services mServices;
};
