// Presentation mode with native Wayland windows in real Wayland sessions (KWin with plasmashell,
// GNOME Shell with Plovix's extension as the package installs it): Hide Active Apps, the automatic
// switch by a presentation program's window, a kill while presenting and, on KWin, a restart of
// the compositor. Every window is read through the desktop's own window manager, Do Not Disturb
// from the desktop's own service or settings.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "sessions/observed_windows.h"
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
    plovixFile = session->Provide(PLOVIX_EXECUTABLE).string();
  }
  void TearDown() override {
    plovix.reset();
    KeepScreenshotOnFailure(session.get());
  }

  // The user's options, as the settings window writes them.
  void Options(const std::string& json) {
    const fs::path preferences = session->ConfigHome() / "Plovix" / "Plovix.pref";
    fs::create_directories(preferences.parent_path());
    Support::WriteFile(preferences, json);
    for (const fs::path& path : {preferences.parent_path(), preferences}) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
  }
  // Plovix on the desktop's own display platform, once it answers its command line.
  void StartPlovix(const std::vector<std::string>& environment = {}) {
    std::vector<std::string> command{"env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(plovixFile);
    plovix = session->StartAsUser(command, session->Home() / "plovix.log");
    ASSERT_TRUE(WaitUntil([&] { return Ask("--status") == "off\n"; }, seconds(30)))
        << Ask("--status") << Log();
  }
  std::string Ask(const char* option) const {
    try {
      return session->RunAsUser({plovixFile, option});
    } catch (const std::exception& failure) {
      return failure.what();
    }
  }
  std::string Log() const { return Support::ReadFile(session->Home() / "plovix.log"); }
  // Do Not Disturb as the desktop keeps it: a read that fails on a loaded machine is tried again.
  std::string DoNotDisturb() const {
    try {
      return session->RunAsUser(session->Desktop().doNotDisturb);
    } catch (const std::exception&) {
      return "(none)";
    }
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
                                         << Describe(Windows(*session)) << Log();
  }

  std::unique_ptr<RealSession> session;
  std::string plovixFile;
  std::unique_ptr<::Desktop::Process> plovix;
};

TEST_P(WaylandPresentationTest, HideActiveAppsMinimisesNativeWindowsAndShowsExactlyThemAgain) {
  Options(R"({"DisableNotifications":false,"HideDesktopIcons":false,"HideActiveApps":true})");
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  const WaylandTestWindow browser(*session, "app.plovix.tests.Browser", "Plovix test browser");
  const WaylandTestWindow slides(*session, PresentationAppId(GetParam()), "talk.pdf", true);
  AllShown({&editor, &browser, &slides});
  StartPlovix();

  ASSERT_EQ(Ask("--activate"), "");
  EXPECT_TRUE(Becomes(editor, Minimised));
  EXPECT_TRUE(Becomes(browser, Minimised));
  // The presentation stays on the screen.
  const auto presentation = WindowTitled(Windows(*session), slides.Title());
  ASSERT_TRUE(presentation.has_value());
  EXPECT_FALSE(presentation->minimized) << Describe(Windows(*session));

  ASSERT_EQ(Ask("--deactivate"), "");
  EXPECT_TRUE(Becomes(editor, Shown));
  EXPECT_TRUE(Becomes(browser, Shown));
}

TEST_P(WaylandPresentationTest, APresentationProgramInFullScreenSwitchesTheModeOnAndItsEndOff) {
  Options(R"({"AutoPresentationMode":true,"DisableNotifications":true,)"
          R"("HideDesktopIcons":false,"HideActiveApps":true})");
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  const WaylandTestWindow slides(*session, PresentationAppId(GetParam()), "talk.pdf");
  AllShown({&editor, &slides});
  StartPlovix();
  std::string before;
  ASSERT_TRUE(WaitUntil([&] { return (before = DoNotDisturb()) != "(none)"; }));

  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb() != before; }, seconds(30)))
      << "Do Not Disturb stays as it was:\n"
      << Describe(Windows(*session)) << Log();
  EXPECT_TRUE(Becomes(editor, Minimised));

  slides.ToggleFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb() == before; }, seconds(30)))
      << "Do Not Disturb stays on:\n"
      << Log();
  EXPECT_TRUE(Becomes(editor, Shown));
}

TEST_P(WaylandPresentationTest, AKillWhilePresentingIsMendedAtTheNextStart) {
  Options(R"({"DisableNotifications":false,"HideDesktopIcons":false,"HideActiveApps":true})");
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  AllShown({&editor});
  StartPlovix();
  ASSERT_EQ(Ask("--activate"), "");
  ASSERT_TRUE(Becomes(editor, Minimised));

  plovix->Signal(SIGKILL);
  ASSERT_TRUE(plovix->WaitFor(seconds(10)));
  const auto left = WindowTitled(Windows(*session), editor.Title());
  ASSERT_TRUE(left.has_value());
  EXPECT_TRUE(left->minimized);

  StartPlovix();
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
  const fs::path preferences = session.ConfigHome() / "Plovix" / "Plovix.pref";
  fs::create_directories(preferences.parent_path());
  Support::WriteFile(preferences, R"({"AutoPresentationMode":true,"DisableNotifications":false,)"
                                  R"("HideDesktopIcons":false,"HideActiveApps":true})");
  for (const fs::path& path : {preferences.parent_path(), preferences}) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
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
