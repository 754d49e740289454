#pragma once

#include <cstdint>
#include <set>

#include "platform/presentation_watcher.h"

namespace Platform::MacOS {

// Sees displays mirrored through CoreGraphics: a display that others mirror, with them, is one
// presentation, named by that display. CoreGraphics calls back on the main thread's run loop,
// which is Qt's event loop, whenever the displays have been set up anew.
class DisplayMirroring : public PresentationWatcher {
 public:
  DisplayMirroring();
  ~DisplayMirroring() override;
  DisplayMirroring(const DisplayMirroring&) = delete;
  DisplayMirroring& operator=(const DisplayMirroring&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

  // CoreGraphics's word that the displays have been set up anew.
  void DisplaysChanged();

 private:
  PresentationEvents* mReceiver = nullptr;
  // The displays that others mirror.
  std::set<std::uint32_t> mMirrored;
};

}  // namespace Platform::MacOS
