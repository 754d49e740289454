#pragma once

#include <memory>

#include "platform/debug_log.h"
#include "platform/linux/window_channel/window_channel.h"

namespace Platform::Linux {

// KDE Plasma's window channel: scripts of Plovix's own, loaded into KWin over D-Bus, that report
// to a connection of the channel's own. A long-lived watch script reports every change of the
// normal windows; each Minimise, Unminimise (and Windows before the watch has reported) runs a
// script once with the window ids in it and waits a moment for its answer.
//
// Reports are taken only from the connection that owns org.kde.KWin now. When KWin goes or
// restarts, the watch hears of no windows and the script is loaded into the new KWin. Nothing is
// connected or loaded before the first call that needs it; the scripts are unloaded at the end.
class KWinScriptChannel : public WindowChannel {
 public:
  explicit KWinScriptChannel(DebugLog& log);
  ~KWinScriptChannel() override;
  KWinScriptChannel(const KWinScriptChannel&) = delete;
  KWinScriptChannel& operator=(const KWinScriptChannel&) = delete;

  std::string_view Name() const override { return "kwin"; }
  std::string_view Service() const override { return "org.kde.KWin"; }
  bool Ready() override;
  std::optional<std::vector<ChannelWindow>> Windows() override;
  std::vector<std::string> Minimise(const std::vector<std::string>& ids) override;
  std::vector<std::string> Unminimise(const std::vector<std::string>& ids) override;
  void Watch(Changed changed) override;

 private:
  // The connection, its objects and what KWin last said, kept out of this header with GLib's.
  struct State;

  std::unique_ptr<State> mState;
};

}  // namespace Platform::Linux
