#include "platform/macos/wiring/macos_wiring.h"

#include "platform/macos/display_mirroring.h"
#include "platform/macos/wiring/url_remote_control.h"

namespace Platform {

namespace MacOS {

SystemParts MacosWiring::Parts() {
  return {mAppearance, mDataFolder, mServices.LoginList(), mServices.Keeper(), mServices.Engine()};
}

std::unique_ptr<RemoteControl> MacosWiring::MakeRemoteControl(RemoteEntries entries) {
  return std::make_unique<UrlRemoteControl>(std::move(entries));
}

void MacosWiring::WatchPresentations(PresentationWatchers& watchers) {
  watchers.Add(std::make_unique<DisplayMirroring>());
}

}  // namespace MacOS

// Qt's Cocoa platform is the only one there.
void ChooseDisplayPlatform() {}

std::unique_ptr<SystemWiring> WireSystem(Files& /*files*/, DebugLog& /*debugLog*/,
                                         MessageBox& /*messageBox*/, WindowJudge /*judge*/) {
  return std::make_unique<MacOS::MacosWiring>();
}

}  // namespace Platform
