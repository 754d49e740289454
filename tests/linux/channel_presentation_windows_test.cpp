// The presentations that a window channel shows: a presentation program's window in full screen,
// from the report that shows it to the one that no longer does, with its identity kept while the
// window exists, and every presentation ended when the channel goes away.

#include "platform/linux/window_channel/channel_presentation_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/presentation_windows.h"
#include "fakes/fake_debug_log.h"
#include "linux/fake_window_channel.h"

namespace Platform::Linux {
namespace {

using Events = std::vector<std::string>;

struct RecordingEvents : PresentationEvents {
  void PresentationStarted(PresentationId id) override {
    events.push_back("started " + std::to_string(id));
  }
  void PresentationEnded(PresentationId id) override {
    events.push_back("ended " + std::to_string(id));
  }
  Events events;
};

ChannelWindow Window(std::string id, std::string appId, bool fullScreen) {
  ChannelWindow window;
  window.id = std::move(id);
  window.facts.instance = std::move(appId);
  window.facts.fullScreen = fullScreen;
  return window;
}

class ChannelPresentationWindowsTest : public ::testing::Test {
 protected:
  void Show(std::vector<ChannelWindow> windows) {
    channel.windows = std::move(windows);
    channel.Report();
  }

  Support::FakeWindowChannel channel;
  Fakes::FakeDebugLog log;
  ChannelPresentationWindows watcher{channel, JudgeWindow, log};
  RecordingEvents receiver;
};

TEST_F(ChannelPresentationWindowsTest, ASlideShowInFullScreenIsAPresentationUntilItLeaves) {
  watcher.SetEventReceiver(&receiver);
  ASSERT_TRUE(channel.watcher);
  Show({Window("a", "org.gnome.Evince", false), Window("b", "firefox-esr", true)});
  Show({Window("a", "org.gnome.Evince", true), Window("b", "firefox-esr", true)});
  // A moment out of full screen and back: the same presentation.
  Show({Window("a", "org.gnome.Evince", false)});
  Show({Window("a", "org.gnome.Evince", true)});
  Show({});
  EXPECT_EQ(receiver.events, (Events{"started 1", "ended 1", "started 1", "ended 1"}));
}

TEST_F(ChannelPresentationWindowsTest, TheChannelGoingAwayEndsEveryPresentation) {
  watcher.SetEventReceiver(&receiver);
  Show({Window("a", "org.kde.okular", true), Window("b", "pdfpc", true)});
  channel.watcher({});
  // The desktop part is back with the same windows under new ids.
  Show({Window("c", "org.kde.okular", true)});
  EXPECT_EQ(receiver.events, (Events{"started 1", "started 2", "ended 1", "ended 2", "started 3"}));
}

TEST_F(ChannelPresentationWindowsTest, ANewReceiverHearsOfThePresentationsGoingOn) {
  watcher.SetEventReceiver(&receiver);
  Show({Window("a", "pdfpc", true)});
  watcher.SetEventReceiver(nullptr);
  Show({Window("a", "pdfpc", true), Window("b", "org.gnome.Evince", true)});
  RecordingEvents next;
  watcher.SetEventReceiver(&next);
  EXPECT_EQ(receiver.events, Events{"started 1"});
  EXPECT_EQ(next.events, (Events{"started 1", "started 2"}));
}

TEST_F(ChannelPresentationWindowsTest, NothingIsWatchedBeforeAReceiverAndTheWatchEndsWithIt) {
  {
    ChannelPresentationWindows later(channel, JudgeWindow, log);
    EXPECT_FALSE(channel.watcher);
    later.SetEventReceiver(&receiver);
    EXPECT_TRUE(channel.watcher);
  }
  EXPECT_FALSE(channel.watcher);
}

// A report of more windows than a channel keeps: the windows past the most are not looked at.
TEST_F(ChannelPresentationWindowsTest, WindowsPastTheMostAreNotLookedAt) {
  watcher.SetEventReceiver(&receiver);
  std::vector<ChannelWindow> windows;
  for (std::size_t i = 0; i < WindowChannel::kMaxWindows; ++i) {
    windows.push_back(Window(std::to_string(i), "firefox-esr", true));
  }
  windows.push_back(Window("last", "pdfpc", true));
  Show(std::move(windows));
  EXPECT_EQ(receiver.events, Events{});
}

}  // namespace
}  // namespace Platform::Linux
