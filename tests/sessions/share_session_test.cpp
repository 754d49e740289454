// Presentation mode switched by a share of the screen, in a real headless GNOME Shell 43 on Wayland
// with a PipeWire daemon of the session's own: the screen is cast through mutter's own D-Bus
// interface and viewed through PipeWire, as a video call shares it. What follows is read from the
// desktop itself: Do Not Disturb from GNOME's settings, another program's window through the shell.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "desktop/desktop_session.h"
#include "sessions/observed_windows.h"
#include "sessions/plovix_in_session.h"
#include "sessions/real_session.h"
#include "sessions/screen_cast.h"
#include "sessions/screen_cast_viewer.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/wayland_test_window.h"

namespace Sessions {
namespace {

using ::Desktop::WaitUntil;
using std::chrono::seconds;

// How mutter's cast of a monitor shows in PipeWire's graph: a video stream out of gnome-shell.
constexpr const char* kCastListing = "Stream/Output/Video gnome-shell";

class GnomeScreenShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<RealSession>(DesktopKind::GnomeWithPipeWire);
    plovix = std::make_unique<PlovixInSession>(*session);
  }
  void TearDown() override {
    plovix.reset();
    KeepScreenshotOnFailure(session.get());
  }

  // Plovix with the user's options, and Do Not Disturb as it is before any share.
  void StartPlovix(const std::string& options) {
    ASSERT_TRUE(plovix->Options(options));
    ASSERT_TRUE(plovix->Start());
    ASSERT_TRUE(WaitUntil([&] { return (before = session->DoNotDisturb()) != "(none)"; }));
  }
  // The screen cast, once its viewer takes in its frames.
  void Share() {
    cast = std::make_unique<ScreenCast>(*session);
    viewer = std::make_unique<ScreenCastViewer>(*session, cast->Node());
    ASSERT_TRUE(WaitUntil([&] { return viewer->Said("frame"); }, seconds(30)))
        << viewer->Report() << session->SessionLog();
    ASSERT_EQ(viewer->Listing(), kCastListing) << viewer->Report();
  }
  // The share ended by the program that made it, once the cast has left PipeWire's graph.
  void EndShare() {
    cast->Stop();
    ASSERT_TRUE(WaitUntil([&] { return viewer->Said("gone"); }, seconds(30))) << viewer->Report();
  }

  std::unique_ptr<RealSession> session;
  std::unique_ptr<PlovixInSession> plovix;
  std::string before;
  std::unique_ptr<ScreenCast> cast;
  std::unique_ptr<ScreenCastViewer> viewer;
};

TEST_F(GnomeScreenShareTest, SharingTheScreenSwitchesTheModeOnHidingNoAppAndItsEndOff) {
  const WaylandTestWindow editor(*session, "app.plovix.tests.Editor", "Plovix test editor");
  ASSERT_TRUE(WaitUntil([&] { return editor.Shown(); }, seconds(30)));
  const auto shown = [](const ObservedWindow& window) { return !window.minimized; };
  const auto minimised = [](const ObservedWindow& window) { return window.minimized; };
  ASSERT_TRUE(WaitForWindow(*session, editor.Title(), shown)) << Describe(Windows(*session));
  StartPlovix(R"({"AutoPresentationModeWhenSharing":true,"DisableNotifications":true,)"
              R"("HideDesktopIcons":false,"HideActiveApps":true})");

  Share();
  EXPECT_TRUE(WaitUntil([&] { return session->DoNotDisturb() != before; }, seconds(30)))
      << "Do Not Disturb stays as it was:\n"
      << plovix->Log();
  EXPECT_TRUE(WaitUntil([&] { return plovix->Ask("--status") == "on\n"; })) << plovix->Log();
  // A mode that a share switched on hides no program, though the user hides them when switching.
  EXPECT_FALSE(WaitForWindow(*session, editor.Title(), minimised, seconds(5)))
      << Describe(Windows(*session)) << plovix->Log();

  EndShare();
  EXPECT_TRUE(WaitUntil([&] { return session->DoNotDisturb() == before; }, seconds(30)))
      << "Do Not Disturb stays on:\n"
      << plovix->Log();
  EXPECT_TRUE(WaitUntil([&] { return plovix->Ask("--status") == "off\n"; })) << plovix->Log();
  EXPECT_TRUE(WaitForWindow(*session, editor.Title(), shown)) << Describe(Windows(*session));
}

TEST_F(GnomeScreenShareTest, WithoutTheOptionSharingTheScreenLeavesTheModeOff) {
  StartPlovix(R"({"DisableNotifications":true,"HideDesktopIcons":false,"HideActiveApps":true})");

  Share();
  // Well past the time a share takes to switch the mode on where the option is set: the second
  // that a start must hold, and the switch itself.
  EXPECT_FALSE(WaitUntil(
      [&] { return session->DoNotDisturb() != before || plovix->Ask("--status") != "off\n"; },
      seconds(5)))
      << "Do Not Disturb: " << session->DoNotDisturb() << plovix->Log();
  EXPECT_FALSE(viewer->Said("gone")) << "the share did not last:\n" << viewer->Report();

  EndShare();
  EXPECT_EQ(session->DoNotDisturb(), before);
  EXPECT_EQ(plovix->Ask("--status"), "off\n") << plovix->Log();
}

}  // namespace
}  // namespace Sessions
