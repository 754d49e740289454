// Presentation mode switched by itself while two displays are mirrored, on an X server with
// several RandR outputs; the mode is seen through the desktop's own notification setting.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

using std::chrono::seconds;

class MirroringDesktopTest : public ::testing::Test {
 protected:
  void TearDown() override { KeepScreenshotOnFailure(session); }

  void StartPlovix(bool automatic) {
    std::filesystem::create_directories(session.PreferencesFile().parent_path());
    Support::WriteFile(session.PreferencesFile(), std::string(R"({"AutoPresentationMode":)") +
                                                      (automatic ? "true" : "false") + "}");
    plovix.Start();
  }

  void Xrandr(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"xrandr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    session.Tool(argv);
  }
  // A projector plugged in at the second output and shown beside the first. The driver tells
  // an output connected once it has shown a picture, from the next look for displays.
  void PlugInProjector() const {
    Xrandr({"--addmode", "DUMMY1", "1024x768"});
    Xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--right-of", "DUMMY0"});
    Xrandr({});
  }
  void Mirror() const { Xrandr({"--output", "DUMMY1", "--same-as", "DUMMY0"}); }
  void Extend() const { Xrandr({"--output", "DUMMY1", "--right-of", "DUMMY0"}); }

  bool Banners(bool shown, seconds timeout = seconds(20)) const {
    return WaitUntil(
        [&] {
          return session.Tool({"gsettings", "get", "org.gnome.desktop.notifications",
                               "show-banners"}) == (shown ? "true\n" : "false\n");
        },
        timeout);
  }

  DesktopSession session{DesktopSession::Tray::Started, Outputs::Several};
  PlovixUnderTest plovix{session};
};

TEST_F(MirroringDesktopTest, MirroringSwitchesOnAndExtendingAgainSwitchesOff) {
  PlugInProjector();
  StartPlovix(true);
  ASSERT_TRUE(Banners(true));
  Mirror();
  EXPECT_TRUE(Banners(false));
  Extend();
  EXPECT_TRUE(Banners(true));
  // Nothing of the user's own is left behind: the key has no value of the user's again.
  EXPECT_EQ(session.Tool({"dconf", "read", "/org/gnome/desktop/notifications/show-banners"}), "");
}

TEST_F(MirroringDesktopTest, AMirrorGoingOnAtTheStartSwitchesOn) {
  PlugInProjector();
  Mirror();
  StartPlovix(true);
  EXPECT_TRUE(Banners(false));
  Extend();
  EXPECT_TRUE(Banners(true));
}

TEST_F(MirroringDesktopTest, WithTheOptionOffMirroringDoesNothing) {
  PlugInProjector();
  StartPlovix(false);
  ASSERT_TRUE(Banners(true));
  Mirror();
  // Well past the second that a start must hold.
  EXPECT_FALSE(Banners(false, seconds(4)));
}

}  // namespace
}  // namespace Desktop
