// The application with its macOS services (the AppleScript engine), on a Linux desktop against a
// stub osascript: the whole path from the menu to the runner, byte for byte.

#include <gtest/gtest.h>

#include "actions/script_texts.h"
#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "support/stub_osascript.h"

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

}  // namespace
}  // namespace Desktop
