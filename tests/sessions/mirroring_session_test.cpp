// Presentation mode switched by itself while the displays are mirrored, in a real X11 desktop
// whose X server has several RandR outputs; seen through the desktop's own Do Not Disturb.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "desktop/desktop_session.h"
#include "sessions/plovix_in_session.h"
#include "sessions/real_session.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/status_notifier_menu.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

using ::Desktop::WaitUntil;
using std::chrono::seconds;

class MirroringSessionTest : public ::testing::TestWithParam<DesktopKind> {
 protected:
  void SetUp() override {
    session = std::make_unique<RealSession>(GetParam(), ::Desktop::Outputs::Several);
    // The option set, in a file of the session's user.
    ASSERT_TRUE(WritePlovixOptions(*session, R"({"AutoPresentationMode":true})"));
    plovix = session->StartAsUser({session->Provide(PLOVIX_EXECUTABLE).string()},
                                  session->Home() / "plovix.log");
    ASSERT_TRUE(
        WaitUntil([&] { return StatusNotifierMenu::Find(session->Bus(), "Plovix").has_value(); },
                  seconds(30)))
        << "Plovix's icon is not in the panel";
  }

  void TearDown() override { KeepScreenshotOnFailure(session.get()); }

  void Xrandr(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"xrandr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ::Desktop::Run(argv, session->ToolEnvironment());
  }
  std::string DoNotDisturb() const {
    try {
      return session->RunAsUser(session->Desktop().doNotDisturb);
    } catch (const std::exception&) {
      return "(none)";
    }
  }

  std::unique_ptr<RealSession> session;
  std::unique_ptr<::Desktop::Process> plovix;
};

TEST_P(MirroringSessionTest, MirroringTheDisplaysSwitchesDoNotDisturbOnAndExtendingThemOff) {
  // A projector plugged in and shown beside the screen; the driver tells it connected once it
  // has shown a picture, from the next look for displays.
  Xrandr({"--addmode", "DUMMY1", "1024x768"});
  Xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--right-of", "DUMMY0"});
  Xrandr({});
  const std::string before = DoNotDisturb();
  ASSERT_NE(before, "true\n");

  Xrandr({"--output", "DUMMY1", "--same-as", "DUMMY0"});
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb() == "true\n"; }, seconds(20)))
      << "Do Not Disturb stays " << before;
  Xrandr({"--output", "DUMMY1", "--right-of", "DUMMY0"});
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb() == before; }, seconds(20)))
      << "Do Not Disturb stays " << DoNotDisturb();
}

std::string DesktopName(const ::testing::TestParamInfo<DesktopKind>& info) {
  return Facts(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, MirroringSessionTest,
                         ::testing::Values(DesktopKind::Xfce, DesktopKind::Mate), DesktopName);

}  // namespace
}  // namespace Sessions
