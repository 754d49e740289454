/*
 * Turns a channel's window reports into presentation start and end events. The channel's Watch
 * callback calls Reported, which looks each reported window up by id in mWindows, judges it, and
 * records each change of its presenting flag under an identity that stays fixed while the window
 * exists. The changes are told to the receiver only after the map is fully updated.
 * SetEventReceiver starts watching once and replays the presentations already going on to each new
 * receiver.
 */
#include "platform/linux/window_channel/channel_presentation_windows.h"

#include <utility>

namespace Platform::Linux {

ChannelPresentationWindows::ChannelPresentationWindows(WindowChannel& channel, WindowJudge judge,
                                                       DebugLog& log)
    : mChannel(channel), mJudge(std::move(judge)), mLog(log) {}

ChannelPresentationWindows::~ChannelPresentationWindows() {
  // Clears the channel's callback, which captures this.
  if (mWatching) mChannel.Watch({});
}

void ChannelPresentationWindows::SetEventReceiver(PresentationEvents* receiver) {
  mReceiver = receiver;
  // Watching starts with the first receiver; a later null receiver does not stop it.
  if (receiver != nullptr && !mWatching) {
    mWatching = true;
    mLog.Write("Presentations are read from the windows that " + std::string(mChannel.Name()) +
               " reports.");
    mChannel.Watch([this](const std::vector<ChannelWindow>& windows) { Reported(windows); });
  }
  if (receiver == nullptr) return;
  // Presentations already going on are collected first, then replayed to the new receiver as
  // started.
  std::vector<PresentationId> goingOn;
  for (const auto& [id, window] : mWindows) {
    if (window.presenting) goingOn.push_back(window.identity);
  }
  for (const PresentationId presentation : goingOn) {
    // A receiver may replace itself while it is told.
    if (mReceiver != receiver) return;
    receiver->PresentationStarted(presentation);
  }
}

void ChannelPresentationWindows::Reported(const std::vector<ChannelWindow>& windows) {
  // What changed is decided first and told after, so that a receiver that acts on it (or replaces
  // itself) never sees this half updated.
  std::vector<std::pair<PresentationId, bool>> changes;
  // Windows left unseen after this report are erased in the loop below.
  for (auto& [id, window] : mWindows) window.seen = false;
  std::size_t read = 0;
  for (const ChannelWindow& each : windows) {
    // Only the first kMaxWindows entries are read; windows past that count are treated as absent.
    if (read++ == WindowChannel::kMaxWindows) break;
    Window& window = mWindows[each.id];
    window.seen = true;
    const bool presenting = mJudge && mJudge(each.facts) == WindowVerdict::Presentation;
    if (presenting == window.presenting) continue;
    window.presenting = presenting;
    // An identity is given only when a window first turns presenting; with mLastPresentation at 4,
    // it becomes 5.
    if (window.identity == 0) window.identity = ++mLastPresentation;
    changes.emplace_back(window.identity, presenting);
  }
  for (auto window = mWindows.begin(); window != mWindows.end();) {
    if (window->second.seen) {
      ++window;
      continue;
    }
    // A window that disappears while presenting ends its presentation.
    if (window->second.presenting) changes.emplace_back(window->second.identity, false);
    window = mWindows.erase(window);
  }
  for (const auto& [presentation, started] : changes) {
    // A receiver cleared during the telling hears none of the remaining changes.
    if (mReceiver == nullptr) return;
    if (started) {
      mReceiver->PresentationStarted(presentation);
    } else {
      mReceiver->PresentationEnded(presentation);
    }
  }
}

}  // namespace Platform::Linux
