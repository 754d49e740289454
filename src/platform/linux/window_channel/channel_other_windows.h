#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/window_channel/window_channel.h"
#include "platform/window_facts.h"

namespace Platform::Linux {

// The other applications' windows through the first window channel that is ready: Apply minimises
// every shown window that is not Plovix's own and that the judge does not leave on the screen, and
// journals each under the channel's identity of it, with the desktop part it came from (the bus and
// the unique name of its owner); Restore shows again exactly those that still exist with the same
// application and are still minimised. A journal entry of a desktop part that is gone (restarted,
// or another session's) names windows that no longer exist: it is dropped with a log line. Where no
// channel is ready, the fallback change (the X11 one, or KWin's "show desktop") does the work.
class ChannelOtherWindows : public DesktopChange {
 public:
  // The channels, the bus and the fallback's journal outlive this.
  ChannelOtherWindows(RestoreJournal& journal, DebugLog& log, const SessionBus& bus,
                      std::vector<WindowChannel*> channels, WindowJudge judge,
                      std::unique_ptr<DesktopChange> fallback);
  ~ChannelOtherWindows() override;
  ChannelOtherWindows(const ChannelOtherWindows&) = delete;
  ChannelOtherWindows& operator=(const ChannelOtherWindows&) = delete;

  void Apply() override;
  void Restore() override;
  bool Accepts(const std::string& id, const nlohmann::json& entry) const override;

  // The journal entry's id for a channel.
  static std::string EntryId(const WindowChannel& channel);

 private:
  void Restore(WindowChannel& channel);

  RestoreJournal& mJournal;
  DebugLog& mLog;
  const SessionBus& mBus;
  std::vector<WindowChannel*> mChannels;
  WindowJudge mJudge;
  std::unique_ptr<DesktopChange> mFallback;
};

}  // namespace Platform::Linux
