#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/presentation_watch/mirror_presentations.h"
#include "platform/linux/presentation_watch/mirror_sets.h"
#include "platform/presentation_watcher.h"

namespace Platform::Linux {

// Mirrored displays on X11, seen through RandR: outputs that show one picture are a presentation
// for as long as they do. What changes is learnt from RandR's CRTC and output events, selected on
// a window of its own: RandR keeps one selection per client and window, and the connection's
// other user (Qt, on the root window) keeps its own as it is. A server without RandR 1.2 has no
// mirror to see.
class RandrMirroring : public PresentationWatcher {
 public:
  // The connection is not owned (Qt's own, in the application) and outlives this.
  RandrMirroring(xcb_connection_t* connection, DebugLog& log);
  ~RandrMirroring() override;
  RandrMirroring(const RandrMirroring&) = delete;
  RandrMirroring& operator=(const RandrMirroring&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

  // Every event the connection gets, on the main thread; only the changes that RandR reports to
  // this one's windows are looked at.
  void Event(const xcb_generic_event_t& event);

 private:
  bool Start();
  void Look();
  std::vector<CrtcPicture> Pictures(xcb_window_t root, int screen) const;

  xcb_connection_t* mConnection;
  DebugLog& mLog;
  std::uint8_t mFirstEvent = 0;
  // The root window of each X screen, and the window of this one's own on it.
  std::vector<xcb_window_t> mRoots;
  std::vector<xcb_window_t> mWindows;
  MirrorPresentations<std::vector<OutputId>> mPresentations;
  PresentationEvents* mReceiver = nullptr;
};

}  // namespace Platform::Linux
