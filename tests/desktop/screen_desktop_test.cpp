// The real binary keeps the screen on through the session's screen saver service while
// presentation mode is on, and the service sees the inhibition end however Plovix's run ends.

#include <gtest/gtest.h>

#include <csignal>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "linux/fake_screen_inhibitors.h"

namespace Desktop {
namespace {

using Support::FakeScreenInhibitor;

class ScreenDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { plovix.Start(); }
  void TearDown() override { KeepScreenshotOnFailure(session); }

  DesktopSession session;
  FakeScreenInhibitor screenSaver{FakeScreenInhibitor::Kind::ScreenSaver, session.BusAddress()};
  PlovixUnderTest plovix{session};
};

TEST_F(ScreenDesktopTest, TheScreenSaverServiceHoldsOneInhibitionWhilePresenting) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return screenSaver.Held() == 1; }));
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return screenSaver.Held() == 0; }));
  EXPECT_EQ(screenSaver.Calls(),
            (std::vector<std::string>{"Inhibit Plovix / Presentation mode", "UnInhibit 40"}));

  // On again, then killed: the service sees Plovix leave the bus.
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  ASSERT_TRUE(WaitUntil([&] { return screenSaver.Held() == 1; }));
  plovix.Process_().Signal(SIGKILL);
  ASSERT_TRUE(plovix.Process_().WaitFor(std::chrono::seconds(10)).has_value());
  EXPECT_TRUE(WaitUntil([&] { return screenSaver.Held() == 0; }));
}

}  // namespace
}  // namespace Desktop
