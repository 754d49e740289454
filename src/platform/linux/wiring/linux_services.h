#pragma once

#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/linux/lazy_desktop_services.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/wiring/system_services.h"

namespace Platform::Linux {

// The desktop services module for the actions, the screen and the journal, and the freedesktop
// autostart folder for the login items.
class LinuxServices : public SystemServices {
 public:
  LinuxServices(LazyDesktopServices& desktop, const DataFolder& configFolder, Files& files)
      : mDesktop(desktop), mLoginItems(configFolder, files) {}

  ScriptEngine& Engine() override { return mDesktop; }
  LoginItems& LoginList() override { return mLoginItems; }
  ScreenKeeper& Keeper() override { return mDesktop; }
  void RestoreLeftovers() override;

 private:
  LazyDesktopServices& mDesktop;
  XdgAutostart mLoginItems;
};

}  // namespace Platform::Linux
