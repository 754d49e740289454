/*
 * Runs the macOS script runner and the login-item list against a stub osascript program in a
 * temporary folder. The stub records each run's standard input and arguments, and environment
 * variables can make it sleep, print, write to standard error or exit with a code. Each test
 * builds an OsascriptEngine or SystemEventsLoginItems on the stub's program path, or on a path
 * that does not exist. It then reads back what the stub recorded, by run index. The fixture clears
 * the stub's variables before and after every test so that no setting carries over.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "actions/script_texts.h"
#include "platform/io_error.h"
#include "platform/macos/login_item_scripts.h"
#include "platform/macos/osascript_engine.h"
#include "platform/macos/system_events_login_items.h"
#include "support/stub_osascript.h"
#include "support/temporary_folder.h"

namespace Platform::MacOS {
namespace {

using Platform::PresentationAction;
namespace Texts = PModule::ScriptTexts;

class OsascriptTest : public ::testing::Test {
 protected:
  // Clearing here as well covers variables already set in the environment the test binary was
  // started with, not only those set by an earlier test.
  OsascriptTest() {
    for (const char* name : kStubVariables) ::unsetenv(name);
  }
  ~OsascriptTest() override {
    for (const char* name : kStubVariables) ::unsetenv(name);
  }

  // Variables the stub reads; a test that sets any of them relies on the fixture to unset it.
  static constexpr const char* kStubVariables[] = {"PLOVIX_STUB_SLEEP", "PLOVIX_STUB_PRINT",
                                                   "PLOVIX_STUB_STDERR", "PLOVIX_STUB_EXIT"};
  Support::TemporaryFolder temporary;
  // Members are built in declaration order, so the folder exists before the stub is written into
  // it and is destroyed only after the stub.
  Support::StubOsascript stub{temporary.Path()};
};

TEST_F(OsascriptTest, TheEngineHandsEachTextOverOnStandardInputExactly) {
  OsascriptEngine engine(stub.Program());
  // Both directions of each of the three actions, in a fixed order so that stub run n matches
  // entry n.
  const std::pair<ScriptId, std::string_view> scripts[] = {
      {{PresentationAction::DisableNotifications, true}, Texts::kDoNotDisturbOn},
      {{PresentationAction::DisableNotifications, false}, Texts::kDoNotDisturbOff},
      {{PresentationAction::HideActiveApps, true}, Texts::kHideVisibleApplications},
      {{PresentationAction::HideActiveApps, false}, Texts::kShowAllApplications},
      {{PresentationAction::HideDesktopIcons, true}, Texts::kDesktopIconsOff},
      {{PresentationAction::HideDesktopIcons, false}, Texts::kDesktopIconsOn},
  };
  for (const auto& [id, text] : scripts) engine.Run(id, text);
  ASSERT_EQ(stub.RunCount(), 6);
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(stub.Input(run), scripts[run].second);
    // A lone "-" makes osascript read the script from standard input, so the script text never
    // appears among the arguments.
    EXPECT_EQ(stub.Arguments(run), std::vector<std::string>{"-"});
  }
}

TEST_F(OsascriptTest, TheEngineReturnsOnlyAfterTheScriptEnded) {
  ::setenv("PLOVIX_STUB_SLEEP", "0.3", 1);
  // The stub sleeps 0.3 seconds; if Run returned without waiting for the process, Finished(0)
  // would still be false here.
  OsascriptEngine(stub.Program())
      .Run({PresentationAction::HideDesktopIcons, true}, Texts::kDesktopIconsOff);
  EXPECT_TRUE(stub.Finished(0));
}

TEST_F(OsascriptTest, AFailingScriptChangesNothing) {
  ::setenv("PLOVIX_STUB_EXIT", "1", 1);
  ::setenv("PLOVIX_STUB_STDERR", "execution error: Not authorised to send Apple events", 1);
  ::setenv("PLOVIX_STUB_PRINT", "some result", 1);
  // The stub exits with 1 after printing and writing an error, and Run must absorb that without
  // throwing while still waiting for the process to end.
  EXPECT_NO_THROW(
      OsascriptEngine(stub.Program())
          .Run({PresentationAction::HideActiveApps, false}, Texts::kShowAllApplications));
  EXPECT_TRUE(stub.Finished(0));
}

TEST_F(OsascriptTest, WithoutTheRunnerTheEngineFails) {
  // A runner that cannot be started is reported as IOError, unlike a runner that starts and then
  // exits non-zero.
  EXPECT_THROW(
      OsascriptEngine(temporary.Path() / "missing")
          .Run({PresentationAction::HideActiveApps, true}, Texts::kHideVisibleApplications),
      IOError);
}

TEST_F(OsascriptTest, LoginItemsPassPathAndNameAsArgumentsNeverInTheText) {
  SystemEventsLoginItems items(stub.Program());
  // Holds double quotes, a backslash, a $(...) substitution, backticks and a newline, any of which
  // would change the script's meaning if spliced into its text.
  const std::string hostile = "/Users/a \"b\" \\c $(touch pwned) `id`\nd/Plovix.app";
  items.InsertLast("Launch Plovix", hostile);
  items.Remove({hostile});
  ASSERT_EQ(stub.RunCount(), 2);
  EXPECT_EQ(stub.Input(0), LoginItemScripts::kInsertLast);
  // The path comes before the name, both after the "-" that selects standard input.
  EXPECT_EQ(stub.Arguments(0), (std::vector<std::string>{"-", hostile, "Launch Plovix"}));
  EXPECT_EQ(stub.Input(1), LoginItemScripts::kRemove);
  EXPECT_EQ(stub.Arguments(1), (std::vector<std::string>{"-", hostile}));
}

TEST_F(OsascriptTest, TheSnapshotIsOneEntryPerPrintedPath) {
  ::setenv("PLOVIX_STUB_PRINT", "/Applications/Plovix.app\n/Applications/Mail.app", 1);
  SystemEventsLoginItems items(stub.Program());
  const auto snapshot = items.Snapshot();
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(*snapshot,
            (std::vector<LoginItem>{{"/Applications/Plovix.app"}, {"/Applications/Mail.app"}}));
  // Resolve gives back the path the entry was read from.
  EXPECT_EQ(items.Resolve(snapshot->front()), std::filesystem::path("/Applications/Plovix.app"));
  EXPECT_EQ(stub.Input(0), LoginItemScripts::kPaths);
}

TEST_F(OsascriptTest, NoRunnerMeansNoSnapshot) {
  // A runner that cannot be started yields nullopt, which is distinct from an empty list of items.
  SystemEventsLoginItems items(temporary.Path() / "missing");
  EXPECT_EQ(items.Snapshot(), std::nullopt);
}

}  // namespace
}  // namespace Platform::MacOS
