// Presentation mode switched by a share of the screen, in a real headless GNOME Shell 43 on Wayland
// with a PipeWire daemon of the session's own: the screen is cast through mutter's own D-Bus
// interface and viewed through PipeWire, as a video call shares it. What follows is read from the
// desktop itself: Do Not Disturb from GNOME's settings, another program's window through the shell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/desktop_session.h"
#include "sessions/observed_windows.h"
#include "sessions/real_session.h"
#include "sessions/screen_cast.h"
#include "sessions/screen_cast_viewer.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/wayland_test_window.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using ::Desktop::WaitUntil;
using std::chrono::seconds;

// How mutter's cast of a monitor shows in PipeWire's graph: a video stream out of gnome-shell.
constexpr const char* kCastListing = "Stream/Output/Video gnome-shell";

class GnomeScreenShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<RealSession>(DesktopKind::GnomeWithPipeWire);
    plovixFile = session->Provide(PLOVIX_EXECUTABLE).string();
  }
  void TearDown() override {
    plovix.reset();
    KeepScreenshotOnFailure(session.get());
  }

  // The user's options, in the preferences file before Plovix starts; then Plovix, once it
  // answers its command line, and Do Not Disturb as it is before any share.
  void StartPlovix(const std::string& options) {
    const fs::path preferences = session->ConfigHome() / "Plovix" / "Plovix.pref";
    fs::create_directories(preferences.parent_path());
    Support::WriteFile(preferences, options);
    for (const fs::path& path : {preferences.parent_path(), preferences}) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    plovix = session->StartAsUser({plovixFile}, session->Home() / "plovix.log");
    ASSERT_TRUE(WaitUntil([&] { return Ask("--status") == "off\n"; }, seconds(30)))
        << Ask("--status") << Log();
    ASSERT_TRUE(WaitUntil([&] { return (before = DoNotDisturb()) != "(none)"; }));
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

  std::string Ask(const char* option) const {
    try {
      return session->RunAsUser({plovixFile, option});
    } catch (const std::exception& failure) {
      return failure.what();
    }
  }
  std::string Log() const { return Support::ReadFile(session->Home() / "plovix.log"); }
  // Do Not Disturb as GNOME keeps it: a read that fails on a loaded machine is tried again.
  std::string DoNotDisturb() const {
    try {
      return session->RunAsUser(session->Desktop().doNotDisturb);
    } catch (const std::exception&) {
      return "(none)";
    }
  }

  std::unique_ptr<RealSession> session;
  std::string plovixFile;
  std::unique_ptr<::Desktop::Process> plovix;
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
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb() != before; }, seconds(30)))
      << "Do Not Disturb stays as it was:\n"
      << Log();
  EXPECT_TRUE(WaitUntil([&] { return Ask("--status") == "on\n"; })) << Log();
  // A mode that a share switched on hides no program, though the user hides them when switching.
  EXPECT_FALSE(WaitForWindow(*session, editor.Title(), minimised, seconds(5)))
      << Describe(Windows(*session)) << Log();

  EndShare();
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb() == before; }, seconds(30)))
      << "Do Not Disturb stays on:\n"
      << Log();
  EXPECT_TRUE(WaitUntil([&] { return Ask("--status") == "off\n"; })) << Log();
  EXPECT_TRUE(WaitForWindow(*session, editor.Title(), shown)) << Describe(Windows(*session));
}

TEST_F(GnomeScreenShareTest, WithoutTheOptionSharingTheScreenLeavesTheModeOff) {
  StartPlovix(R"({"DisableNotifications":true,"HideDesktopIcons":false,"HideActiveApps":true})");

  Share();
  // Well past the time a share takes to switch the mode on where the option is set: the second
  // that a start must hold, and the switch itself.
  EXPECT_FALSE(
      WaitUntil([&] { return DoNotDisturb() != before || Ask("--status") != "off\n"; }, seconds(5)))
      << "Do Not Disturb: " << DoNotDisturb() << Log();
  EXPECT_FALSE(viewer->Said("gone")) << "the share did not last:\n" << viewer->Report();

  EndShare();
  EXPECT_EQ(DoNotDisturb(), before);
  EXPECT_EQ(Ask("--status"), "off\n") << Log();
}

}  // namespace
}  // namespace Sessions
