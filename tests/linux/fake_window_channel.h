/*
 * Implements WindowChannel with public fields that the test sets and reads directly. ready and
 * answers shape Ready and Windows, windows holds the state, and the two Asked lists record each
 * request. Minimise and Unminimise flip the minimised flag through Set. Watch only stores the
 * callback, which Report calls with the current windows whenever the test chooses.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/window_channel/window_channel.h"

namespace Support {

// A window channel whose windows are what the test says; what it is asked to do is done to them
// and recorded.
class FakeWindowChannel : public Platform::Linux::WindowChannel {
 public:
  explicit FakeWindowChannel(std::string service = "test.plovix.Windows")
      : mService(std::move(service)) {}

  std::string_view Name() const override { return "test"; }
  std::string_view Service() const override { return mService; }
  bool Ready() override { return ready; }
  std::optional<std::vector<Platform::Linux::ChannelWindow>> Windows() override {
    // With answers false, Windows returns nothing even while Ready is true.
    if (!answers) return std::nullopt;
    return windows;
  }
  std::vector<std::string> Minimise(const std::vector<std::string>& ids) override {
    minimiseAsked.push_back(ids);
    return Set(ids, false, true);
  }
  std::vector<std::string> Unminimise(const std::vector<std::string>& ids) override {
    unminimiseAsked.push_back(ids);
    return Set(ids, true, false);
  }
  void Watch(Changed changed) override { watcher = std::move(changed); }

  // Tells the watcher, as the channel does, of the windows now.
  void Report() const {
    if (watcher) watcher(windows);
  }
  Platform::Linux::ChannelWindow* Find(const std::string& id) {
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const auto& window) { return window.id == id; });
    // Points into windows, so it dangles once the vector reallocates.
    return found != windows.end() ? &*found : nullptr;
  }

  bool ready = true;
  bool answers = true;
  std::vector<Platform::Linux::ChannelWindow> windows;
  std::vector<std::vector<std::string>> minimiseAsked;
  std::vector<std::vector<std::string>> unminimiseAsked;
  Changed watcher;

 private:
  std::vector<std::string> Set(const std::vector<std::string>& ids, bool from, bool to) {
    std::vector<std::string> done;
    for (const std::string& id : ids) {
      // Only windows whose flag equals from are changed. Minimising {a, b, c}, with a already
      // minimised and c unknown, returns {b}. A repeated id is returned once, since its flag has
      // already flipped.
      if (auto* window = Find(id); window != nullptr && window->minimised == from) {
        window->minimised = to;
        done.push_back(id);
      }
    }
    return done;
  }

  std::string mService;
};

}  // namespace Support
