// The restore journal on the real binary, with windows whose classes are not UTF-8 or very long:
// presentation mode minimises them, and after a kill the next start brings every one back.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "linux/x11_test_windows.h"

namespace Desktop {
namespace {

using std::chrono::seconds;

bool AllInState(Support::X11TestWindows& windows, const std::vector<xcb_window_t>& ids,
                std::uint32_t state) {
  for (const xcb_window_t id : ids) {
    if (windows.State(id) != state) return false;
  }
  return true;
}

class JournalDesktopTest : public ::testing::Test {
 protected:
  void TearDown() override { KeepScreenshotOnFailure(session); }

  DesktopSession session;
};

TEST_F(JournalDesktopTest, WindowsOfOddClassesComeBackAfterAKillWhilePresenting) {
  Support::X11TestWindows windows(session.Display());
  // Latin-1, as a STRING property may hold; and classes longer than the journal keeps.
  std::vector<xcb_window_t> ids{windows.Create("caf\xe9")};
  for (int i = 0; i < 150; ++i) {
    ids.push_back(
        windows.Create(std::string(4000, static_cast<char>('a' + i % 26)) + std::to_string(i)));
  }
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const xcb_window_t id : ids) {
          if (!windows.Managed(id)) return false;
        }
        return AllInState(windows, ids, 1);
      },
      seconds(30)));

  PlovixUnderTest plovix(session);
  plovix.Start();
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  ASSERT_TRUE(WaitUntil([&] { return AllInState(windows, ids, 3); }, seconds(30)));
  EXPECT_TRUE(plovix.WaitForLogLines({"You chose menu item number 1", "1"}));
  plovix.Process_().Signal(SIGKILL);
  ASSERT_TRUE(plovix.Process_().WaitFor(seconds(10)).has_value());

  PlovixUnderTest next(session);
  next.Start();
  EXPECT_TRUE(WaitUntil([&] { return AllInState(windows, ids, 1); }, seconds(30)));
  EXPECT_TRUE(next.WaitForLogLines({"Restored the desktop settings of an earlier presentation."}));
}

}  // namespace
}  // namespace Desktop
