// Presentation mode with native Wayland windows in real Wayland sessions (KWin with plasmashell,
// GNOME Shell with Plovix's extension as the package installs it): Hide Active Apps, the automatic
// switch by a presentation program's window, a kill while presenting and, on KWin, a restart of
// the compositor. Every window is read through the desktop's own window manager, Do Not Disturb
// from the desktop's own service or settings.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "sessions/observed_windows.h"
#include "sessions/plovix_in_session.h"
#include "sessions/real_session.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/wayland_test_window.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using ::Desktop::WaitUntil;
using std::chrono::seconds;

bool Minimised(const ObservedWindow& window) {
  return window.minimized;
}
bool Shown(const ObservedWindow& window) {
  return !window.minimized;
}

// A presentation program's application id on the desktop, as its Wayland window has it.
std::string PresentationAppId(DesktopKind kind) {
  return kind == DesktopKind::KdeWayland ? "org.kde.okular" : "org.gnome.Evince";
}

class WaylandPresentationTest : public ::testing::TestWithParam<DesktopKind> {
 protected:
  void SetUp() override {
    session = std::make_unique<RealSession>(GetParam());
    plovix = std::make_unique<PlovixInSession>(*session);
  }
  void TearDown() override {
    plovix.reset();
    KeepScreenshotOnFailure(session.get());
  }

  void AllShown(const std::vector<const WaylandTestWindow*>& windows) {
    ASSERT_TRUE(WaitUntil(
        [&] {
          for (const auto* window : windows) {
            if (!window->Shown()) return false;
          }
          return true;
        },
        seconds(30)))
        << "the test windows did not show";
    for (const auto* window : windows) {
      ASSERT_TRUE(WaitForWindow(*session, window->Title(), Shown)) << Describe(Windows(*session));
    }
  }
  ::testing::AssertionResult Becomes(const WaylandTestWindow& window,
                                     bool (*condition)(const ObservedWindow&)) {
    if (WaitForWindow(*session, window.Title(), condition, seconds(20))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << window.Title() << " in\n"
                                         << Describe(Windows(*session)) << plovix->Log();
  }

  std::unique_ptr<RealSession> session;
  std::unique_ptr<PlovixInSession> plovix;
};

TEST_P(WaylandPresentationTest, HideActiveAppsMinimisesNativeWindowsAndShowsExactlyThemAgain) {
  ASSERT_TRUE(plovix->Options(
      R"({"DisableNotifications":false,"HideDesktopIcons":false,"HideActiveApps":true})"));
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  const WaylandTestWindow browser(*session, "app.plovix.tests.Browser", "Plovix test browser");
  const WaylandTestWindow slides(*session, PresentationAppId(GetParam()), "talk.pdf", true);
  AllShown({&editor, &browser, &slides});
  ASSERT_TRUE(plovix->Start());

  ASSERT_EQ(plovix->Ask("--activate"), "");
  EXPECT_TRUE(Becomes(editor, Minimised));
  EXPECT_TRUE(Becomes(browser, Minimised));
  // The presentation stays on the screen.
  const auto presentation = WindowTitled(Windows(*session), slides.Title());
  ASSERT_TRUE(presentation.has_value());
  EXPECT_FALSE(presentation->minimized) << Describe(Windows(*session));

  ASSERT_EQ(plovix->Ask("--deactivate"), "");
  EXPECT_TRUE(Becomes(editor, Shown));
  EXPECT_TRUE(Becomes(browser, Shown));
}

TEST_P(WaylandPresentationTest, APresentationProgramInFullScreenSwitchesTheModeOnAndItsEndOff) {
  ASSERT_TRUE(plovix->Options(R"({"AutoPresentationMode":true,"DisableNotifications":true,)"
                              R"("HideDesktopIcons":false,"HideActiveApps":true})"));
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  const WaylandTestWindow slides(*session, PresentationAppId(GetParam()), "talk.pdf");
  AllShown({&editor, &slides});
  ASSERT_TRUE(plovix->Start());
  std::string before;
  ASSERT_TRUE(WaitUntil([&] { return (before = session->DoNotDisturb()) != "(none)"; }));

  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return session->DoNotDisturb() != before; }, seconds(30)))
      << "Do Not Disturb stays as it was:\n"
      << Describe(Windows(*session)) << plovix->Log();
  EXPECT_TRUE(Becomes(editor, Minimised));

  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return session->DoNotDisturb() == before; }, seconds(30)))
      << "Do Not Disturb stays on:\n"
      << plovix->Log();
  EXPECT_TRUE(Becomes(editor, Shown));
}

TEST_P(WaylandPresentationTest, AKillWhilePresentingIsMendedAtTheNextStart) {
  ASSERT_TRUE(plovix->Options(
      R"({"DisableNotifications":false,"HideDesktopIcons":false,"HideActiveApps":true})"));
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  AllShown({&editor});
  ASSERT_TRUE(plovix->Start());
  ASSERT_EQ(plovix->Ask("--activate"), "");
  ASSERT_TRUE(Becomes(editor, Minimised));

  plovix->Process().Signal(SIGKILL);
  ASSERT_TRUE(plovix->Process().WaitFor(seconds(10)));
  const auto left = WindowTitled(Windows(*session), editor.Title());
  ASSERT_TRUE(left.has_value());
  EXPECT_TRUE(left->minimized);

  ASSERT_TRUE(plovix->Start());
  EXPECT_TRUE(Becomes(editor, Shown));
}

std::string DesktopName(const ::testing::TestParamInfo<DesktopKind>& info) {
  return Facts(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandPresentationTest,
                         ::testing::Values(DesktopKind::KdeWayland, DesktopKind::Gnome),
                         DesktopName);

// KWin killed and started again while presentation mode is on: Plovix (here on no display at all,
// so that it outlives the compositor as its Wayland clients do not) loads its script into the new
// KWin, and a presentation there switches the mode as before.
TEST(KWinRestartTest, PlovixFollowsTheWindowsOfTheNewKWin) {
  RealSession session(DesktopKind::KdeWayland);
  const std::string plovixFile = session.Provide(PLOVIX_EXECUTABLE).string();
  ASSERT_TRUE(WritePlovixOptions(session,
                                 R"({"AutoPresentationMode":true,"DisableNotifications":false,)"
                                 R"("HideDesktopIcons":false,"HideActiveApps":true})"));
  const auto ask = [&](const char* option) {
    try {
      return session.RunAsUser({plovixFile, option});
    } catch (const std::exception& failure) {
      return std::string(failure.what());
    }
  };
  const fs::path log = session.Home() / "plovix.log";
  const auto plovix = session.StartAsUser({"env", "QT_QPA_PLATFORM=offscreen", plovixFile}, log);
  ASSERT_TRUE(WaitUntil([&] { return ask("--status") == "off\n"; }, seconds(30)))
      << Support::ReadFile(log);
  {
    const WaylandTestWindow editor(session, "app.plovix.tests.Editor", "Plovix test editor");
    ASSERT_TRUE(WaitUntil([&] { return editor.Shown(); }, seconds(30)));
    ASSERT_EQ(ask("--activate"), "");
    ASSERT_TRUE(WaitForWindow(session, editor.Title(), Minimised, seconds(20)))
        << Describe(Windows(session)) << Support::ReadFile(log);
    ASSERT_TRUE(session.RestartCompositor()) << session.SessionLog();
  }
  // The windows of the old KWin went with it: switching off shows nothing and hides nothing.
  ASSERT_EQ(ask("--deactivate"), "");

  const WaylandTestWindow editor(session, "app.plovix.tests.Editor", "Plovix test editor");
  const WaylandTestWindow slides(session, "org.kde.okular", "talk.pdf");
  ASSERT_TRUE(WaitUntil([&] { return editor.Shown() && slides.Shown(); }, seconds(30)));
  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return ask("--status") == "on\n"; }, seconds(30)))
      << Support::ReadFile(log);
  EXPECT_TRUE(WaitForWindow(session, editor.Title(), Minimised, seconds(20)))
      << Describe(Windows(session)) << Support::ReadFile(log);
  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return ask("--status") == "off\n"; }, seconds(30)))
      << Support::ReadFile(log);
  EXPECT_TRUE(WaitForWindow(session, editor.Title(), Shown, seconds(20)))
      << Describe(Windows(session)) << Support::ReadFile(log);
}

}  // namespace
}  // namespace Sessions
