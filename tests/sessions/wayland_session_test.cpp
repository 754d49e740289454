// Native Wayland windows in real Wayland sessions, observed through the desktop's own window
// manager; and Plovix itself on KWin's Wayland, driven by its command line.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "desktop/desktop_session.h"
#include "sessions/observed_windows.h"
#include "sessions/real_session.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/status_notifier_menu.h"
#include "sessions/wayland_test_window.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

using ::Desktop::WaitUntil;
using std::chrono::seconds;

bool OnScreen(const ObservedWindow& window) {
  return !window.minimized && !window.fullScreen;
}

class WaylandWindowsTest : public ::testing::TestWithParam<DesktopKind> {
 protected:
  void SetUp() override { session = std::make_unique<RealSession>(GetParam()); }
  void TearDown() override { KeepScreenshotOnFailure(session.get()); }

  std::unique_ptr<RealSession> session;
};

TEST_P(WaylandWindowsTest, TwoNativeWindowsShowAndOneGoesFullScreenAndBack) {
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  const WaylandTestWindow slides(*session, "app.plovix.tests.Slides", "Plovix test slides");
  ASSERT_TRUE(WaitUntil([&] { return editor.Shown() && slides.Shown(); }, seconds(30)))
      << "the test windows did not show";
  for (const WaylandTestWindow* window : {&editor, &slides}) {
    const auto observed = WaitForWindow(*session, window->Title(), OnScreen);
    ASSERT_TRUE(observed.has_value()) << window->Title() << " in\n" << Describe(Windows(*session));
    EXPECT_EQ(observed->appId, window->AppId());
  }

  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitForWindow(*session, slides.Title(), [](const ObservedWindow& window) {
    return window.fullScreen;
  })) << Describe(Windows(*session));
  const auto beside = WindowTitled(Windows(*session), editor.Title());
  ASSERT_TRUE(beside.has_value());
  EXPECT_TRUE(OnScreen(*beside)) << Describe(Windows(*session));

  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitForWindow(*session, slides.Title(), OnScreen)) << Describe(Windows(*session));
}

std::string DesktopName(const ::testing::TestParamInfo<DesktopKind>& info) {
  return Facts(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandWindowsTest,
                         ::testing::Values(DesktopKind::KdeWayland, DesktopKind::Gnome),
                         DesktopName);

// Plovix as a native Wayland client of KWin: its icon and menu in plasmashell's panel, its command
// line answered, and Plasma's Do Not Disturb (the notification server's Inhibited) following the
// mode.
TEST(KdeWaylandTest, PlovixAnswersItsCommandLineAndItsMenuAndTheNotificationsFollowTheMode) {
  RealSession session(DesktopKind::KdeWayland);
  const std::string plovix = session.Provide(PLOVIX_EXECUTABLE).string();
  const auto running = session.StartAsUser({plovix}, session.Home() / "plovix.log");
  const auto answer = [&](const char* option) {
    try {
      return session.RunAsUser({plovix, option});
    } catch (const std::exception& failure) {
      return std::string(failure.what());
    }
  };
  const auto doNotDisturb = [&] { return session.RunAsUser(session.Desktop().doNotDisturb); };
  ASSERT_TRUE(WaitUntil([&] { return answer("--status") == "off\n"; }, seconds(30)))
      << answer("--status") << Support::ReadFile(session.Home() / "plovix.log");
  EXPECT_TRUE(WaitUntil(
      [&] { return StatusNotifierMenu::Find(session.Bus(), "Plovix").has_value(); }, seconds(30)))
      << "Plovix's icon is not in the panel";
  const std::string before = doNotDisturb();
  EXPECT_EQ(before, "(<false>,)\n");

  EXPECT_EQ(answer("--activate"), "");
  EXPECT_EQ(answer("--status"), "on\n");
  EXPECT_TRUE(WaitUntil([&] { return doNotDisturb() == "(<true>,)\n"; })) << doNotDisturb();
  EXPECT_EQ(answer("--deactivate"), "");
  EXPECT_EQ(answer("--status"), "off\n");
  EXPECT_TRUE(WaitUntil([&] { return doNotDisturb() == before; })) << doNotDisturb();

  // The menu as plasmashell reads it, and an entry chosen as its panel does.
  const auto menu = StatusNotifierMenu::Find(session.Bus(), "Plovix");
  ASSERT_TRUE(menu.has_value());
  EXPECT_EQ(Describe(menu->Entries()),
            "Presentation Mode: Off (disabled)\n"
            "Activate Presentation Mode\n"
            "---\n"
            "Hide Desktop Icons (disabled) [x]\n"
            "Disable Notifications (disabled) [x]\n"
            "Hide Active Apps (disabled) [x]\n"
            "---\n"
            "Settings ...\n"
            "Exit\n");
  menu->Choose("Activate Presentation Mode");
  EXPECT_TRUE(WaitUntil([&] { return doNotDisturb() == "(<true>,)\n"; })) << doNotDisturb();
  EXPECT_EQ(answer("--status"), "on\n");
}

}  // namespace
}  // namespace Sessions
