#pragma once

#include "platform/macos/application_support_folder.h"
#include "platform/macos/wiring/macos_services.h"
#include "platform/qt/qt_appearance.h"
#include "platform/wiring/system_wiring.h"

namespace Platform::MacOS {

// The objects of macOS: its appearance and folders, the AppleScript services, the addresses of
// Plovix's URL scheme and the mirrored displays.
class MacosWiring : public SystemWiring {
 public:
  SystemParts Parts() override;
  void RestoreLeftovers() override { mServices.RestoreLeftovers(); }
  std::unique_ptr<RemoteControl> MakeRemoteControl(RemoteEntries entries) override;
  void WatchPresentations(PresentationWatchers& watchers) override;
  // macOS tells no other program when the screen is shared.
  void WatchShares(PresentationWatchers& /*watchers*/) override {}

 private:
  Qt::QtAppearance mAppearance;
  ApplicationSupportFolder mDataFolder;
  MacosServices mServices;
};

}  // namespace Platform::MacOS
