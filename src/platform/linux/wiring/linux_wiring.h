#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "platform/linux/lazy_desktop_services.h"
#include "platform/linux/xdg_config_folder.h"
#include "platform/qt/qt_appearance.h"
#include "platform/wiring/system_services.h"
#include "platform/wiring/system_wiring.h"

namespace Platform::Linux {

// The objects of the Linux desktop: the desktop services module, loaded when first needed, the
// XDG folders, the services the build chose, the service on the session bus and the presentations
// seen on the desktop.
class LinuxWiring : public SystemWiring {
 public:
  LinuxWiring(Files& files, DebugLog& debugLog, MessageBox& messageBox, WindowJudge judge);

  SystemParts Parts() override;
  void RestoreLeftovers() override { mServices->RestoreLeftovers(); }
  std::unique_ptr<RemoteControl> MakeRemoteControl(RemoteEntries entries) override;
  void WatchPresentations(PresentationWatchers& watchers) override;
  void WatchShares(PresentationWatchers& watchers) override;

 private:
  xcb_connection_t* mX11;
  DebugLog& mDebugLog;
  WindowJudge mJudge;
  LazyDesktopServices mDesktop;
  Qt::QtAppearance mAppearance;
  XdgConfigFolder mDataFolder;
  std::unique_ptr<SystemServices> mServices;
};

}  // namespace Platform::Linux
