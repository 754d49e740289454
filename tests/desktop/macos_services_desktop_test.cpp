// The application with its macOS services (the AppleScript engine), on a Linux desktop against a
// stub osascript: the whole path from the menu to the runner, byte for byte.

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "actions/script_texts.h"
#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "support/stub_caffeinate.h"
#include "support/stub_osascript.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace Texts = PModule::ScriptTexts;

class MacosServicesDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { plovix.Start(); }
  void TearDown() override { KeepScreenshotOnFailure(session); }

  std::vector<std::string> InputsOfRuns(int first, int count) {
    std::vector<std::string> inputs;
    for (int run = first; run < first + count; ++run) inputs.push_back(stub.Input(run));
    return inputs;
  }

  Support::StubOsascript stub{PLOVIX_STUB_FOLDER};
  DesktopSession session;
  PlovixUnderTest plovix{session, PLOVIX_MACOS_SERVICES_EXECUTABLE};
};

TEST_F(MacosServicesDesktopTest, TheModeRunsTheThreeScriptsInOrderOnAndOff) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  ASSERT_TRUE(WaitUntil([&] { return stub.RunCount() == 3 && stub.Finished(2); }));
  EXPECT_EQ(InputsOfRuns(0, 3),
            (std::vector<std::string>{std::string(Texts::kDoNotDisturbOn),
                                      std::string(Texts::kDesktopIconsOff),
                                      std::string(Texts::kHideVisibleApplications)}));

  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  ASSERT_TRUE(WaitUntil([&] { return stub.RunCount() == 6 && stub.Finished(5); }));
  EXPECT_EQ(InputsOfRuns(3, 3),
            (std::vector<std::string>{std::string(Texts::kDoNotDisturbOff),
                                      std::string(Texts::kDesktopIconsOn),
                                      std::string(Texts::kShowAllApplications)}));
  for (int run = 0; run < 6; ++run) EXPECT_EQ(stub.Arguments(run), std::vector<std::string>{"-"});
}

// Keeping the screen on with caffeinate. With the three options off no script runs, so the
// osascript stub of the test above is not needed.
class CaffeinateDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(session.PreferencesFile().parent_path());
    Support::WriteFile(session.PreferencesFile(),
                       R"({"DisableNotifications":false,"HideActiveApps":false,)"
                       R"("HideDesktopIcons":false,"AppLaunchAtLogin":false})");
    std::vector<std::string> environment = session.Environment();
    environment.push_back(caffeinate.Environment());
    plovix.StartWith(folder.Path() / "errors", environment);
  }
  void TearDown() override { KeepScreenshotOnFailure(session); }

  // The one run of caffeinate that the test has not seen yet.
  Support::StubCaffeinate::Run NextRun() {
    EXPECT_TRUE(WaitUntil([&] { return caffeinate.Runs().size() == seen.size() + 1; }));
    for (const auto& run : caffeinate.Runs()) {
      if (seen.insert(run.pid).second) return run;
    }
    return {0, {}};
  }

  Support::TemporaryFolder folder;
  Support::StubCaffeinate caffeinate{PLOVIX_STUB_FOLDER, folder.Path() / "caffeinate-runs"};
  DesktopSession session;
  PlovixUnderTest plovix{session, PLOVIX_MACOS_SERVICES_EXECUTABLE};
  std::set<pid_t> seen;
};

TEST_F(CaffeinateDesktopTest, RunsWhileTheModeIsOnAndEndsWithPlovix) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  const auto on = NextRun();
  EXPECT_EQ(on.arguments,
            (std::vector<std::string>{"-d", "-i", "-w", std::to_string(plovix.Process_().Pid())}));
  EXPECT_TRUE(Support::StubCaffeinate::Running(on.pid));

  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return !Support::StubCaffeinate::Running(on.pid); }));

  // On again, and Plovix killed: caffeinate ends by itself.
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  const auto again = NextRun();
  ASSERT_NE(again.pid, 0);
  ASSERT_TRUE(Support::StubCaffeinate::Running(again.pid));
  plovix.Process_().Signal(SIGKILL);
  ASSERT_TRUE(plovix.Process_().WaitFor(std::chrono::seconds(10)).has_value());
  EXPECT_TRUE(WaitUntil([&] { return !Support::StubCaffeinate::Running(again.pid); }));
}

}  // namespace
}  // namespace Desktop
