#include "platform/macos/display_mirroring.h"

#include <array>
#include <cstdint>
#include <utility>

#if __has_include(<CoreGraphics/CGDisplayConfiguration.h>)
#include <CoreGraphics/CGDirectDisplay.h>
#include <CoreGraphics/CGDisplayConfiguration.h>
#else
// A build without the macOS SDK (the cross-build) has no CoreGraphics headers: the few functions
// used here, as CoreGraphics declares them.
extern "C" {
using CGDirectDisplayID = std::uint32_t;
using CGDisplayChangeSummaryFlags = std::uint32_t;
using CGError = std::int32_t;
using CGDisplayReconfigurationCallBack = void (*)(CGDirectDisplayID, CGDisplayChangeSummaryFlags,
                                                  void*);
constexpr CGDirectDisplayID kCGNullDirectDisplay = 0;
constexpr CGDisplayChangeSummaryFlags kCGDisplayBeginConfigurationFlag = 1;
constexpr CGError kCGErrorSuccess = 0;
CGError CGGetOnlineDisplayList(std::uint32_t maxDisplays, CGDirectDisplayID* onlineDisplays,
                               std::uint32_t* displayCount);
CGDirectDisplayID CGDisplayMirrorsDisplay(CGDirectDisplayID display);
CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                                 void* userInfo);
CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                               void* userInfo);
}
#endif

namespace Platform::MacOS {

namespace {

// More displays than a Mac can drive.
constexpr std::uint32_t kMostDisplays = 32;

std::set<std::uint32_t> MirroredDisplays() {
  std::array<CGDirectDisplayID, kMostDisplays> displays{};
  std::uint32_t count = 0;
  std::set<std::uint32_t> mirrored;
  if (CGGetOnlineDisplayList(kMostDisplays, displays.data(), &count) != kCGErrorSuccess) {
    return mirrored;
  }
  for (std::uint32_t index = 0; index < count && index < kMostDisplays; ++index) {
    const CGDirectDisplayID source = CGDisplayMirrorsDisplay(displays[index]);
    if (source != kCGNullDirectDisplay) mirrored.insert(source);
  }
  return mirrored;
}

void Reconfigured(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void* watcher) {
  // Called once before a change, for each display, and once after it: only the latter tells.
  if ((flags & kCGDisplayBeginConfigurationFlag) != 0) return;
  static_cast<DisplayMirroring*>(watcher)->DisplaysChanged();
}

}  // namespace

DisplayMirroring::DisplayMirroring() : mMirrored(MirroredDisplays()) {
  CGDisplayRegisterReconfigurationCallback(&Reconfigured, this);
}

DisplayMirroring::~DisplayMirroring() {
  CGDisplayRemoveReconfigurationCallback(&Reconfigured, this);
}

void DisplayMirroring::SetEventReceiver(PresentationEvents* receiver) {
  mReceiver = receiver;
  if (!mReceiver) return;
  for (const std::uint32_t display : mMirrored) mReceiver->PresentationStarted(display);
}

void DisplayMirroring::DisplaysChanged() {
  const std::set<std::uint32_t> now = MirroredDisplays();
  const std::set<std::uint32_t> before = std::exchange(mMirrored, now);
  if (!mReceiver) return;
  for (const std::uint32_t display : before) {
    if (!now.contains(display)) mReceiver->PresentationEnded(display);
  }
  for (const std::uint32_t display : now) {
    if (!before.contains(display)) mReceiver->PresentationStarted(display);
  }
}

}  // namespace Platform::MacOS
