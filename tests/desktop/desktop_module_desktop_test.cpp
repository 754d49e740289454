// The real binary without a desktop services module it can use: none beside it, or one of another
// build. Plovix keeps running, switches, says so once in a message box after the switch, and
// calls nothing of a module that is not its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

struct ModuleCase {
  const char* name;
  const char* module;  // put beside the executable as plovix-desktop.so; none when null
  const char* logged;  // in the one debug log line that says why
};

void PrintTo(const ModuleCase& module, std::ostream* out) {
  *out << module.name;
}

class DesktopModuleDesktopTest : public ::testing::TestWithParam<ModuleCase> {
 protected:
  DesktopModuleDesktopTest() {
    fs::create_directories(executable.parent_path());
    fs::copy_file(PLOVIX_EXECUTABLE, executable);
    if (GetParam().module != nullptr) {
      fs::copy_file(GetParam().module, executable.parent_path() / "plovix-desktop.so");
    }
  }
  ~DesktopModuleDesktopTest() override { KeepScreenshotOnFailure(session); }

  // Runs the copied plovix with an option; its exit code, -1 when it did not end.
  int Option(const std::string& option, std::string* printed = nullptr) {
    ++runs;
    const fs::path out = folder.Path() / ("out-" + std::to_string(runs));
    Process process({executable.string(), option}, session.Environment(), out);
    const auto ending = process.WaitFor(std::chrono::seconds(20));
    if (printed != nullptr) *printed = Support::ReadFile(out);
    return ending && ending->exitCode ? *ending->exitCode : -1;
  }

  // Plovix's message boxes on the screen: named after it, larger than its icon and a menu's
  // smallest size.
  int MessageBoxes() const {
    const auto windows = session.ViewableWindows("Plovix");
    return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const XWindow& w) {
      return w.name == "Plovix" && w.width > 200 && w.height > 80;
    }));
  }

  Support::TemporaryFolder folder;
  // In a bin folder of its own, so that the installation's place looked in is in the folder too.
  fs::path executable = folder.Path() / "bin" / "plovix";
  DesktopSession session;
  int runs = 0;
};

TEST_P(DesktopModuleDesktopTest, SwitchesAndTellsOnceAfterTheSwitchWithoutCallingTheModule) {
  PlovixUnderTest plovix(session, executable);
  plovix.Start();
  // Once it answers on the bus; the options would start another Plovix before.
  ASSERT_TRUE(WaitUntil([&] { return Option("--status") == 0; }));

  // The caller's answer does not wait for the message, nor do the switches after it.
  ASSERT_EQ(Option("--activate"), 0);
  ASSERT_TRUE(WaitUntil([&] { return MessageBoxes() == 1; }));
  EXPECT_EQ(Option("--deactivate"), 0);
  EXPECT_EQ(Option("--activate"), 0);
  std::string status;
  EXPECT_EQ(Option("--status", &status), 0);
  EXPECT_EQ(status, "on\n");
  EXPECT_EQ(MessageBoxes(), 1);

  session.Keys({"Return"});
  EXPECT_TRUE(WaitUntil([&] { return MessageBoxes() == 0; }));
  EXPECT_EQ(Option("--toggle"), 0);
  EXPECT_EQ(Option("--toggle"), 0);
  EXPECT_EQ(Option("--status", &status), 0);
  EXPECT_EQ(status, "on\n");
  EXPECT_EQ(MessageBoxes(), 0);
  EXPECT_TRUE(plovix.Process_().Running());

  // One line says why; the module's entry point, had it been called, would have written its own.
  const auto lines = plovix.LogLines();
  const auto why = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("Presentation mode cannot change the desktop: ");
  });
  EXPECT_EQ(why, 1);
  const std::string logged = GetParam().logged;
  const auto said = std::find_if(lines.begin(), lines.end(), [&logged](const std::string& line) {
    return line.find(logged) != std::string::npos;
  });
  EXPECT_NE(said, lines.end()) << GetParam().logged;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "created"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, DesktopModuleDesktopTest,
    ::testing::Values(ModuleCase{"Missing", nullptr, "plovix-desktop.so is not installed."},
                      ModuleCase{"OfAnotherBuild", PLOVIX_OTHER_BUILD_FAKE_MODULE,
                                 "bin/plovix-desktop.so is of another build of Plovix "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Desktop
