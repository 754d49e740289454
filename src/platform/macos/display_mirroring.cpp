#include "platform/macos/display_mirroring.h"

#include <set>
#include <vector>

#if __has_include(<CoreGraphics/CoreGraphics.h>)
#include <CoreGraphics/CoreGraphics.h>
#else
// A build for macOS on another system has no SDK: the calls used here, as CoreGraphics declares
// them (CGDirectDisplay.h, CGDisplayConfiguration.h).
#include <mach/boolean.h>

extern "C" {
typedef std::uint32_t CGDirectDisplayID;
typedef std::int32_t CGError;
typedef std::uint32_t CGDisplayChangeSummaryFlags;
typedef void (*CGDisplayReconfigurationCallBack)(CGDirectDisplayID display,
                                                 CGDisplayChangeSummaryFlags flags, void* userInfo);
CGError CGGetOnlineDisplayList(std::uint32_t maxDisplays, CGDirectDisplayID* onlineDisplays,
                               std::uint32_t* displayCount);
boolean_t CGDisplayIsInMirrorSet(CGDirectDisplayID display);
CGDirectDisplayID CGDisplayMirrorsDisplay(CGDirectDisplayID display);
CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                                 void* userInfo);
CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                               void* userInfo);
}
constexpr CGDisplayChangeSummaryFlags kCGDisplayBeginConfigurationFlag = 1U << 0;
constexpr CGError kCGErrorSuccess = 0;
constexpr CGDirectDisplayID kCGNullDirectDisplay = 0;
#endif

namespace Platform::MacOS {
namespace {

// More displays than a Mac drives.
constexpr std::uint32_t kMostDisplays = 32;

// The mirror sets now, each by the display that the others in it mirror. The displays that only
// mirror others are online but not active, so all online displays are looked at.
std::set<CGDirectDisplayID> MirrorSets() {
  std::vector<CGDirectDisplayID> displays(kMostDisplays);
  std::uint32_t count = 0;
  if (CGGetOnlineDisplayList(kMostDisplays, displays.data(), &count) != kCGErrorSuccess) return {};
  std::set<CGDirectDisplayID> mirrored;
  for (std::uint32_t i = 0; i < count && i < kMostDisplays; ++i) {
    if (!CGDisplayIsInMirrorSet(displays[i])) continue;
    const CGDirectDisplayID source = CGDisplayMirrorsDisplay(displays[i]);
    if (source != kCGNullDirectDisplay) mirrored.insert(source);
  }
  return mirrored;
}

}  // namespace

// What CoreGraphics calls at every reconfiguration; taken away by the same address.
struct DisplayReconfiguration {
  static void Call(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void* watcher) {
    // Each change comes twice, before and after; only the displays' new state counts.
    if ((flags & kCGDisplayBeginConfigurationFlag) != 0) return;
    static_cast<DisplayMirroring*>(watcher)->Look();
  }
};

DisplayMirroring::DisplayMirroring() {
  CGDisplayRegisterReconfigurationCallback(&DisplayReconfiguration::Call, this);
  Look();
}

DisplayMirroring::~DisplayMirroring() {
  CGDisplayRemoveReconfigurationCallback(&DisplayReconfiguration::Call, this);
}

void DisplayMirroring::SetEventReceiver(PresentationEvents* receiver) {
  mReceiver = receiver;
  if (mReceiver == nullptr) return;
  for (const auto& mirror : mMirrors) mReceiver->PresentationStarted(mirror.second);
}

void DisplayMirroring::Look() {
  const std::set<CGDirectDisplayID> now = MirrorSets();
  std::vector<PresentationId> ended;
  for (auto mirror = mMirrors.begin(); mirror != mMirrors.end();) {
    if (now.contains(mirror->first)) {
      ++mirror;
    } else {
      ended.push_back(mirror->second);
      mirror = mMirrors.erase(mirror);
    }
  }
  std::vector<PresentationId> started;
  for (const CGDirectDisplayID source : now) {
    if (mMirrors.try_emplace(source, mLastId + 1).second) started.push_back(++mLastId);
  }
  for (const PresentationId id : ended) {
    if (mReceiver != nullptr) mReceiver->PresentationEnded(id);
  }
  for (const PresentationId id : started) {
    if (mReceiver != nullptr) mReceiver->PresentationStarted(id);
  }
}

}  // namespace Platform::MacOS
