#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/x11_window_reader.h"
#include "platform/presentation_watcher.h"
#include "platform/window_facts.h"

namespace Platform::Linux {

// The presentations on an X11 desktop: each is a window of the window manager's client list
// (_NET_CLIENT_LIST) that the judge given takes for a presentation by its class, title, role and
// full-screen state (_NET_WM_STATE_FULLSCREEN). Learns of every change from the property events
// of the root window and of the listed windows, which Event is given as the event loop receives
// them, and reads what changed at Flush: nothing is asked of the X server in between. A window
// whose facts cannot be read, because it is gone or they are malformed, is no presentation; nor is
// a window destroyed, whatever the window manager still lists.
class X11PresentationWindows : public PresentationWatcher {
 public:
  // The connection is not owned (Qt's own, in the application); none makes this see nothing.
  // Watching starts with the first receiver.
  X11PresentationWindows(xcb_connection_t* connection, WindowJudge judge, DebugLog& log);
  X11PresentationWindows(const X11PresentationWindows&) = delete;
  X11PresentationWindows& operator=(const X11PresentationWindows&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;
  // An event of the connection, on the thread of the event loop. Any event may come: those of
  // no interest here are let be, and none is used up. Only notes what changed, so that a client
  // that changes its window's properties in a flood costs one reading per burst, not one each.
  void Event(const xcb_generic_event_t& event);
  // Whether a change waits to be read by Flush.
  bool Pending() const { return mClientListChanged || !mChanged.empty(); }
  // Reads what changed since the last time, once the events at hand have been given.
  void Flush();

  // The most windows watched at once: a client that floods the desktop with windows costs a
  // bounded amount of memory and time.
  static constexpr std::size_t kMaxWindows = 4096;

 private:
  struct Window {
    bool presenting = false;
    // The window's presentations share one identity, given at its first: a slide show that
    // leaves full screen for a moment and returns goes on as the same presentation.
    std::optional<PresentationId> identity;
  };

  bool Start();
  bool Usable() const;
  void ReadClientList();
  void Watch(const std::vector<xcb_window_t>& windows);
  // Reads the properties of the windows; a window that cannot be read is dropped.
  void Read(const std::vector<xcb_window_t>& windows);
  void Decide(Window& window, const WindowFacts& facts);
  void Drop(xcb_window_t window);

  xcb_connection_t* mConnection;
  WindowJudge mJudge;
  X11WindowReader mReader;
  DebugLog& mLog;
  PresentationEvents* mReceiver = nullptr;
  bool mStarted = false;
  bool mToldOfLimit = false;
  xcb_window_t mRoot = XCB_NONE;
  xcb_atom_t mClientList = XCB_ATOM_NONE;
  std::map<xcb_window_t, Window> mWindows;
  bool mClientListChanged = false;
  std::set<xcb_window_t> mChanged;
  // Never given twice: an identity ends with its window, whatever window comes next.
  PresentationId mLastPresentation = 0;
};

}  // namespace Platform::Linux
