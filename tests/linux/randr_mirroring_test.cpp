// The watcher of mirrored displays against a real X server with several RandR outputs (Xorg with
// the dummy driver), the outputs set by xrandr as a user or a desktop's display settings would.

#include "platform/linux/presentation_watch/randr_mirroring.h"

#include <gtest/gtest.h>
#include <xcb/randr.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/process.h"
#include "desktop/x_display.h"
#include "fakes/fake_debug_log.h"

namespace Platform::Linux {
namespace {

class RecordedEvents : public PresentationEvents {
 public:
  void PresentationStarted(PresentationId presentation) override {
    reports.push_back("started " + std::to_string(presentation));
  }
  void PresentationEnded(PresentationId presentation) override {
    reports.push_back("ended " + std::to_string(presentation));
  }
  std::vector<std::string> reports;
};

using Reports = std::vector<std::string>;

class RandrMirroringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    // A display plugged in at two more outputs, and not shown yet. The driver tells an output
    // connected once it has shown a picture, from the next look for displays (a plain xrandr).
    for (const char* output : {"DUMMY1", "DUMMY2"}) {
      Xrandr({"--addmode", output, "1024x768"});
      Xrandr({"--output", output, "--mode", "1024x768", "--right-of", "DUMMY0"});
    }
    Xrandr({});
    for (const char* output : {"DUMMY1", "DUMMY2"}) Xrandr({"--output", output, "--off"});
  }

  void TearDown() override { xcb_disconnect(connection); }

  void Xrandr(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"xrandr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Desktop::Run(argv, {"PATH=/usr/bin:/bin", "DISPLAY=" + server.display});
  }
  void Mirror(const std::string& output) const {
    Xrandr({"--output", output, "--mode", "1024x768", "--same-as", "DUMMY0"});
  }

  // Hands the events that have come to the watcher, and to the test's own look.
  void Pump(RandrMirroring& watcher,
            const std::function<void(const xcb_generic_event_t&)>& look = nullptr) const {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if (look) look(*event);
      watcher.Event(*event);
      std::free(event);
    }
  }
  // Once every change made so far has sent its events: a round trip answered after them.
  void Settle(RandrMirroring& watcher) const {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    Pump(watcher);
  }
  bool Reported(RandrMirroring& watcher, const RecordedEvents& events, const Reports& reports) {
    return Desktop::WaitUntil([&] {
      Pump(watcher);
      return events.reports == reports;
    });
  }

  int RootChildren() const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    const int children = tree != nullptr ? xcb_query_tree_children_length(tree) : -1;
    std::free(tree);
    return children;
  }

  Desktop::XServer server = Desktop::StartXServerWithOutputs({"PATH=/usr/bin:/bin"});
  xcb_connection_t* connection = xcb_connect(server.display.c_str(), nullptr);
  Fakes::FakeDebugLog log;
};

TEST_F(RandrMirroringTest, MirroringTwoOutputsStartsAPresentationAndExtendingThemEndsIt) {
  RandrMirroring watcher(connection, log);
  RecordedEvents events;
  watcher.SetEventReceiver(&events);
  Xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--right-of", "DUMMY0"});
  Settle(watcher);
  EXPECT_EQ(events.reports, Reports{});

  Mirror("DUMMY1");
  EXPECT_TRUE(Reported(watcher, events, {"started 1"})) << testing::PrintToString(events.reports);

  Xrandr({"--output", "DUMMY1", "--right-of", "DUMMY0"});
  EXPECT_TRUE(Reported(watcher, events, {"started 1", "ended 1"}))
      << testing::PrintToString(events.reports);

  // The same outputs mirrored again are another presentation.
  Mirror("DUMMY1");
  EXPECT_TRUE(Reported(watcher, events, {"started 1", "ended 1", "started 2"}))
      << testing::PrintToString(events.reports);
  Xrandr({"--output", "DUMMY1", "--off"});
  EXPECT_TRUE(Reported(watcher, events, {"started 1", "ended 1", "started 2", "ended 2"}))
      << testing::PrintToString(events.reports);
  EXPECT_EQ(log.lines, std::vector<std::string>{});
}

TEST_F(RandrMirroringTest, ADisplayJoiningOrLeavingTheMirrorKeepsItsPresentation) {
  RandrMirroring watcher(connection, log);
  RecordedEvents events;
  watcher.SetEventReceiver(&events);
  Mirror("DUMMY1");
  ASSERT_TRUE(Reported(watcher, events, {"started 1"})) << testing::PrintToString(events.reports);

  Mirror("DUMMY2");
  Settle(watcher);
  EXPECT_EQ(events.reports, Reports{"started 1"});
  Xrandr({"--output", "DUMMY1", "--off"});
  Settle(watcher);
  EXPECT_EQ(events.reports, Reports{"started 1"});

  Xrandr({"--output", "DUMMY2", "--off"});
  EXPECT_TRUE(Reported(watcher, events, {"started 1", "ended 1"}))
      << testing::PrintToString(events.reports);
}

TEST_F(RandrMirroringTest, AMirrorGoingOnIsReportedAsStartedToEachNewReceiver) {
  Mirror("DUMMY1");
  RandrMirroring watcher(connection, log);
  RecordedEvents first;
  watcher.SetEventReceiver(&first);
  EXPECT_EQ(first.reports, Reports{"started 1"});
  RecordedEvents second;
  watcher.SetEventReceiver(&second);
  EXPECT_EQ(second.reports, Reports{"started 1"});
  EXPECT_EQ(first.reports, Reports{"started 1"});

  // Without a receiver nothing is reported, and nothing goes on for the next one.
  watcher.SetEventReceiver(nullptr);
  Xrandr({"--output", "DUMMY1", "--right-of", "DUMMY0"});
  Settle(watcher);
  RecordedEvents third;
  watcher.SetEventReceiver(&third);
  EXPECT_EQ(first.reports, Reports{"started 1"});
  EXPECT_EQ(second.reports, Reports{"started 1"});
  EXPECT_EQ(third.reports, Reports{});
}

TEST_F(RandrMirroringTest, TheConnectionsOwnSelectionOnTheRootWindowStaysAndNoWindowIsLeft) {
  // What Qt selects on every root window of its connection.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_randr_select_input(connection, root,
                         XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                             XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                             XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
  const int children = RootChildren();
  const std::uint8_t notify =
      xcb_get_extension_data(connection, &xcb_randr_id)->first_event + XCB_RANDR_NOTIFY;
  int rootChanges = 0;
  auto countRootChanges = [&](const xcb_generic_event_t& event) {
    const auto& change = reinterpret_cast<const xcb_randr_notify_event_t&>(event);
    if ((event.response_type & 0x7f) == notify && change.subCode == XCB_RANDR_NOTIFY_CRTC_CHANGE &&
        change.u.cc.window == root) {
      ++rootChanges;
    }
  };
  {
    RandrMirroring watcher(connection, log);
    RecordedEvents events;
    watcher.SetEventReceiver(&events);
    Mirror("DUMMY1");
    EXPECT_TRUE(Desktop::WaitUntil([&] {
      Pump(watcher, countRootChanges);
      return events.reports == Reports{"started 1"} && rootChanges > 0;
    })) << rootChanges;
  }
  EXPECT_EQ(RootChildren(), children);
}

TEST(RandrMirroringWithoutRandrTest, SeesNothingAndSaysSoOnce) {
  const Desktop::XServer server =
      Desktop::StartXServer({"PATH=/usr/bin:/bin"}, "1024x768x24", {"-extension", "RANDR"});
  xcb_connection_t* connection = xcb_connect(server.display.c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  Fakes::FakeDebugLog log;
  {
    RandrMirroring watcher(connection, log);
    RecordedEvents events;
    watcher.SetEventReceiver(&events);
    // Any event of the connection: the window's own, as the server sends them.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_generic_event_t event{};
    for (std::uint8_t type = 2; type < 128; ++type) {
      event.response_type = type;
      reinterpret_cast<xcb_randr_notify_event_t&>(event).u.cc.window = root;
      watcher.Event(event);
    }
    EXPECT_EQ(events.reports, Reports{});
  }
  EXPECT_EQ(log.lines, std::vector<std::string>{
                           "The X server has no RandR 1.2: mirrored displays are not seen."});
  EXPECT_EQ(xcb_connection_has_error(connection), 0);
  xcb_disconnect(connection);

  // Without a connection there is nothing to say.
  Fakes::FakeDebugLog quiet;
  RandrMirroring watcher(nullptr, quiet);
  RecordedEvents events;
  watcher.SetEventReceiver(&events);
  EXPECT_EQ(events.reports, Reports{});
  EXPECT_EQ(quiet.lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace Platform::Linux
