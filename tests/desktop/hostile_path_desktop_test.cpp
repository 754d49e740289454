// Plovix run from a folder whose name holds a blank, quotes, a backslash, "$(...)" and a line
// feed: launch at login still adds and removes the right entry.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "desktop/desktop_entry_program.h"
#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

TEST(HostilePathDesktopTest, LaunchAtLoginAddsAndRemovesTheEntryOfAStrangelyNamedFolder) {
  Support::TemporaryFolder temporary;
  const fs::path prefix = temporary.Path() / "my apps \"new\" \\ $(touch pwned) 'x'\nnext";
  fs::create_directories(prefix / "bin");
  const fs::path executable = prefix / "bin" / "plovix";
  fs::copy_file(PLOVIX_EXECUTABLE, executable);

  DesktopSession session;
  PlovixUnderTest plovix(session, executable);
  plovix.Start();
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  ASSERT_TRUE(WaitUntil([&] { return plovix.SettingsWindow().has_value(); }));
  const XWindow window = *plovix.SettingsWindow();

  // "Launch Plovix at Login" sits at 20, 200 in the window.
  const fs::path entry = session.ConfigHome() / "autostart" / "plovix.desktop";
  session.ClickIn(window, 30, 210);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(entry); }));
  EXPECT_EQ(ProgramGLibRuns(entry), executable.string());
  EXPECT_TRUE(plovix.WaitForLogLines({"Added to launch list"}));

  session.ClickIn(window, 30, 210);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(entry); }));
  EXPECT_TRUE(plovix.WaitForLogLines({"Removed from launch list"}));
  EXPECT_FALSE(fs::exists(session.Home() / "pwned"));
  KeepScreenshotOnFailure(session);
}

// A FIFO where the login entry goes: the entry cannot be written, the user is told, and the box
// and the saved option stay off, as the login items are.
TEST(HostilePathDesktopTest, AnEntryThatCannotBeWrittenLeavesLaunchAtLoginOff) {
  DesktopSession session;
  const fs::path entry = session.ConfigHome() / "autostart" / "plovix.desktop";
  fs::create_directories(entry.parent_path());
  ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
  PlovixUnderTest plovix(session);
  plovix.Start();
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  ASSERT_TRUE(WaitUntil([&] { return plovix.SettingsWindow().has_value(); }));
  session.ClickIn(*plovix.SettingsWindow(), 30, 210);

  const auto messageBoxes = [&] {
    int count = 0;
    for (const auto& window : session.ViewableWindows("Plovix")) {
      count += window.name == "Plovix" && window.width > 200 && window.height > 80;
    }
    return count;
  };
  ASSERT_TRUE(WaitUntil([&] { return messageBoxes() == 1; }));
  const auto saved = [&] {
    return Support::ReadFile(session.PreferencesFile()).find("\"AppLaunchAtLogin\":false") !=
           std::string::npos;
  };
  EXPECT_TRUE(WaitUntil(saved)) << Support::ReadFile(session.PreferencesFile());
  EXPECT_TRUE(fs::is_fifo(entry));
  session.Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return messageBoxes() == 0; }));

  EXPECT_TRUE(plovix.Process_().Running());
  KeepScreenshotOnFailure(session);
}

}  // namespace
}  // namespace Desktop
