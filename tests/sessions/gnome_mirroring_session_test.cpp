// The automatic switch in a real GNOME session with two virtual monitors, observed through the
// desktop: the monitors mirrored through the display server's own DisplayConfig turn Do Not
// Disturb on (the session's notification settings), and extended again turn it off.

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/desktop_session.h"
#include "sessions/display_config.h"
#include "sessions/plovix_in_session.h"
#include "sessions/real_session.h"
#include "sessions/status_notifier_menu.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using ::Desktop::WaitUntil;
using std::chrono::seconds;

// mutter's logical monitors, each as the number of monitors it shows.
std::vector<std::size_t> Layout(const SessionBusClient& bus) {
  std::vector<std::size_t> layout;
  if (const auto displays = CurrentDisplays(bus)) {
    for (const auto& logical : displays->logicalMonitors) layout.push_back(logical.size());
  }
  return layout;
}

TEST(RealMirroringTest, GnomeMirroredDisplaysSwitchPresentationModeOnAndExtendedOff) {
  RealSession session(DesktopKind::GnomeTwoMonitors);
  // The option on in the user's preferences, from the start.
  ASSERT_TRUE(WritePlovixOptions(session, R"({"AutoPresentationMode":true})"));
  const fs::path log = session.Home() / "plovix.log";
  const auto plovix = session.StartAsUser({session.Provide(PLOVIX_EXECUTABLE).string()}, log);
  ASSERT_TRUE(WaitUntil(
      [&] { return StatusNotifierMenu::Find(session.Bus(), "Plovix").has_value(); }, seconds(30)))
      << "Plovix's icon is not in the panel";

  // The setting as the session's user reads it; a read that fails on a loaded machine is tried
  // again.
  const auto doNotDisturb = [&]() -> std::string {
    try {
      return session.RunAsUser(session.Desktop().doNotDisturb);
    } catch (const std::exception&) {
      return "(none)";
    }
  };
  std::string before;
  ASSERT_TRUE(WaitUntil([&] { return (before = doNotDisturb()) != "(none)"; }));
  ASSERT_EQ(before, "true\n") << "banners are not shown at the start";
  const auto displays = CurrentDisplays(session.Bus());
  ASSERT_TRUE(displays.has_value());
  ASSERT_EQ(displays->monitors.size(), 2U);
  ASSERT_EQ(Layout(session.Bus()), (std::vector<std::size_t>{1, 1}));

  // Both monitors in one logical monitor: a projector in mirror mode.
  ASSERT_TRUE(
      ArrangeDisplays(session.Bus(), *displays, {{displays->monitors[0], displays->monitors[1]}}));
  ASSERT_EQ(Layout(session.Bus()), std::vector<std::size_t>{2});
  EXPECT_TRUE(WaitUntil([&] { return doNotDisturb() != before; }, seconds(30)))
      << "Do Not Disturb stays off while mirrored:\n"
      << Support::ReadFile(log);

  const auto mirrored = CurrentDisplays(session.Bus());
  ASSERT_TRUE(mirrored.has_value());
  ASSERT_TRUE(ArrangeDisplays(session.Bus(), *mirrored,
                              {{displays->monitors[0]}, {displays->monitors[1]}}));
  ASSERT_EQ(Layout(session.Bus()), (std::vector<std::size_t>{1, 1}));
  EXPECT_TRUE(WaitUntil([&] { return doNotDisturb() == before; }, seconds(30)))
      << "Do Not Disturb stays on once extended:\n"
      << Support::ReadFile(log);
}

}  // namespace
}  // namespace Sessions
