#pragma once

#include <cstdint>

namespace Platform {

// One presentation as the desktop shows it (a presentation program's window in full screen, a
// mirrored display), told apart from any other going on at the same time. An identity is not
// given to another presentation while its own is going on. A presentation that pauses and comes
// back (a slide show's window leaving full screen for a moment) may end and start again under the
// same identity.
using PresentationId = std::uint64_t;

// What a presentation watcher reports, on the main thread, as it happens.
class PresentationEvents {
 public:
  virtual ~PresentationEvents() = default;
  virtual void PresentationStarted(PresentationId presentation) = 0;
  // Only for a presentation reported as started.
  virtual void PresentationEnded(PresentationId presentation) = 0;
};

// Sees presentations start and end on this desktop. What it reports is raw: a window that goes
// full screen for a moment, or an output that flickers while it is set up, is reported too.
class PresentationWatcher {
 public:
  virtual ~PresentationWatcher() = default;

  // Where the reports go from now on; nullptr stops them. Presentations already going on when a
  // receiver is set are reported to it as started. The receiver stays valid until it is replaced.
  virtual void SetEventReceiver(PresentationEvents* receiver) = 0;
};

}  // namespace Platform
