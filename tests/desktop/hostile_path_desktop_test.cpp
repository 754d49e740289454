// Plovix run from a folder whose name holds a blank, quotes, a backslash, "$(...)" and a line
// feed: launch at login still adds and removes the right entry.

#include <glib.h>
#include <gtest/gtest.h>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

// The program a desktop starts for the entry, read as GLib does when it launches one: the Exec
// string of the key file, split by the shell's quoting rules.
std::string ProgramGLibRuns(const fs::path& entry) {
  GKeyFile* file = g_key_file_new();
  std::string program = "(not an entry)";
  if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gchar** argv = nullptr;
    if (exec != nullptr && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
      program = argv[0];
      g_strfreev(argv);
    }
    g_free(exec);
  }
  g_key_file_free(file);
  return program;
}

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

}  // namespace
}  // namespace Desktop
