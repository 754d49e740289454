#pragma once

#include <cstdint>
#include <map>

#include "platform/presentation_watcher.h"

namespace Platform::MacOS {

// Mirrored displays as macOS's display configuration (CoreGraphics) has them: each mirror set,
// the displays that show the same picture, is a presentation. It hears of every reconfiguration
// on the main thread's run loop.
class DisplayMirroring : public PresentationWatcher {
 public:
  DisplayMirroring();
  ~DisplayMirroring() override;
  DisplayMirroring(const DisplayMirroring&) = delete;
  DisplayMirroring& operator=(const DisplayMirroring&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

 private:
  friend struct DisplayReconfiguration;
  void Look();

  PresentationEvents* mReceiver = nullptr;
  // The mirror sets going on, each by the display that the others in it mirror.
  std::map<std::uint32_t, PresentationId> mMirrors;
  PresentationId mLastId = 0;
};

}  // namespace Platform::MacOS
