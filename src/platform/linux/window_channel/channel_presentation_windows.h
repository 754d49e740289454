#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/window_channel/window_channel.h"
#include "platform/presentation_watcher.h"
#include "platform/window_facts.h"

namespace Platform::Linux {

// The presentations that a window channel shows: each is a window that the judge takes for a
// presentation by its application id, class, title, role and full-screen state, from the channel's
// report that shows it so to the one that no longer lists it or shows it otherwise. The channel is
// watched from the first receiver on; when it goes away (its desktop part restarting), every
// presentation it showed ends.
class ChannelPresentationWindows : public PresentationWatcher {
 public:
  // The channel outlives this.
  ChannelPresentationWindows(WindowChannel& channel, WindowJudge judge, DebugLog& log);
  ~ChannelPresentationWindows() override;
  ChannelPresentationWindows(const ChannelPresentationWindows&) = delete;
  ChannelPresentationWindows& operator=(const ChannelPresentationWindows&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

 private:
  struct Window {
    bool presenting = false;
    // Given at the window's first presentation and kept while the window exists, so that a slide
    // show that leaves full screen for a moment goes on as the same presentation.
    PresentationId identity = 0;
    bool seen = false;
  };

  void Reported(const std::vector<ChannelWindow>& windows);

  WindowChannel& mChannel;
  WindowJudge mJudge;
  DebugLog& mLog;
  PresentationEvents* mReceiver = nullptr;
  bool mWatching = false;
  std::map<std::string, Window> mWindows;
  PresentationId mLastPresentation = 0;
};

}  // namespace Platform::Linux
