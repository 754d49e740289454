// Native Wayland windows in real Wayland sessions, observed through the desktop's own window
// manager; and Plovix itself on KWin's Wayland, driven by its command line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/desktop_session.h"
#include "sessions/observed_windows.h"
#include "sessions/plovix_in_session.h"
#include "sessions/real_session.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/status_notifier_menu.h"
#include "sessions/wayland_test_window.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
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

// Hiding other apps on KWin's Wayland minimises every window in one script: KWin tells Plovix of
// them in a report or two, not once per window with all of them in each.
TEST(KdeWaylandTest, HidingManyWindowsIsToldInAFewReports) {
  constexpr int kWindows = 100;
  RealSession session(DesktopKind::KdeWayland);
  ASSERT_TRUE(WritePlovixOptions(session, R"({"HideActiveApps":true})"));
  const WaylandTestWindow many(session, "app.plovix.tests.Many", "Plovix test many", kWindows);
  const auto shownAre = [&](bool minimized) {
    return [&, minimized](const std::vector<ObservedWindow>& windows) {
      int matching = 0;
      for (const ObservedWindow& window : windows) {
        matching += window.title == many.Title() && window.minimized == minimized;
      }
      return matching == kWindows;
    };
  };
  ASSERT_TRUE(WaitUntil([&] { return many.Shown(); }, seconds(60)));
  ASSERT_TRUE(WaitForWindows(session, shownAre(false), seconds(30))) << Describe(Windows(session));

  // What KWin reports to Plovix, and a mark that the test puts on the bus after each switch: every
  // report that KWin made before the switch was answered comes before it.
  constexpr const char* kMark = "app.plovix.tests.Mark";
  const fs::path seen = session.Home() / "monitor.out";
  const auto monitor = session.StartAsUser(
      {"dbus-monitor", "interface='app.plovix.Plovix.KWinReports',member='Windows'",
       std::string("member='NameHasOwner',arg0='") + kMark + "'"},
      session.Home() / "monitor.log", seen);
  const auto count = [&](const std::string& text) {
    const std::string all = fs::exists(seen) ? Support::ReadFile(seen) : std::string();
    int found = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
    return found;
  };
  const auto reports = [&] { return count("member=Windows"); };
  const auto putMark = [&] {
    session.Bus().Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "NameHasOwner", g_variant_new("(s)", kMark), G_VARIANT_TYPE("(b)"));
  };
  ASSERT_TRUE(WaitUntil([&] {
    putMark();
    return count(kMark) > 0;
  })) << "dbus-monitor did not start";

  const std::string plovix = session.Provide(PLOVIX_EXECUTABLE).string();
  const auto running = session.StartAsUser({plovix}, session.Home() / "plovix.log");
  const auto answer = [&](const char* option) {
    try {
      return session.RunAsUser({plovix, option});
    } catch (const std::exception& failure) {
      return std::string(failure.what());
    }
  };
  // The watch's first report comes once Plovix has loaded it.
  ASSERT_TRUE(
      WaitUntil([&] { return answer("--status") == "off\n" && reports() > 0; }, seconds(30)))
      << Support::ReadFile(session.Home() / "plovix.log");

  for (const char* option : {"--activate", "--deactivate"}) {
    const int before = reports();
    EXPECT_EQ(answer(option), "");
    const int marks = count(kMark);
    putMark();
    ASSERT_TRUE(WaitUntil([&] { return count(kMark) > marks; }));
    EXPECT_LE(reports() - before, 5) << option;
    EXPECT_TRUE(WaitForWindows(session, shownAre(option == std::string("--activate")), seconds(30)))
        << option << "\n"
        << Describe(Windows(session));
  }
}

}  // namespace
}  // namespace Sessions
