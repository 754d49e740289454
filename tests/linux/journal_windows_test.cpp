// The minimised windows in the restore journal, on a private X server with a window manager:
// which window is Plovix's to bring back, a switch off right after on, and what the journal holds
// of the most windows and the longest texts it keeps.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/presentation_windows.h"
#include "desktop/desktop_session.h"
#include "linux/presentation_settings.h"
#include "linux/session_environment.h"
#include "linux/test_journal.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "platform/linux/presentation/variant_text.h"
#include "platform/linux/presentation/x11_other_windows.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;
using Desktop::WaitUntil;

bool AllInState(Support::X11TestWindows& windows, const std::vector<xcb_window_t>& ids,
                std::uint32_t state) {
  for (const xcb_window_t id : ids) {
    if (windows.State(id) != state) return false;
  }
  return true;
}

// Waits until the window manager has taken on the windows and shows them.
void Shown(Support::X11TestWindows& windows, const std::vector<xcb_window_t>& ids) {
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const xcb_window_t id : ids) {
          if (!windows.Managed(id) || windows.State(id) != 1) return false;
        }
        return true;
      },
      std::chrono::seconds(30)));
}

TEST(JournalWindowsTest, OffRightAfterOnBringsBackEveryWindow) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  std::vector<xcb_window_t> ids;
  for (int i = 0; i < 300; ++i) ids.push_back(windows.Create("window" + std::to_string(i)));
  const xcb_window_t slides = windows.Create("pdfpc");
  Shown(windows, ids);
  Shown(windows, {slides});
  Support::TestJournal journal;
  LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log, JudgeWindow);

  // Off before the window manager can have done the minimises of on.
  engine.Run({PresentationAction::HideActiveApps, true}, "");
  engine.Run({PresentationAction::HideActiveApps, false}, "");
  ASSERT_TRUE(windows.AwaitWindowManager(slides));
  EXPECT_TRUE(AllInState(windows, ids, 1));
  EXPECT_FALSE(fs::exists(journal.File()));
}

// Another client's window that got the id of one Plovix minimised, with the same class and no
// process id of its own, minimised by the user: it is not Plovix's to bring back.
TEST(JournalWindowsTest, AReusedIdOfAnotherClientWithTheSameClassStaysMinimised) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  const xcb_window_t editor = windows.Create("editor");
  const xcb_window_t browser = windows.Create("browser");
  Shown(windows, {editor, browser});
  Support::TestJournal journal;
  {
    LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log);
    engine.Run({PresentationAction::HideActiveApps, true}, "");
  }
  ASSERT_TRUE(WaitUntil([&] { return AllInState(windows, {editor, browser}, 3); }));

  const fs::path idFile = journal.folder.Path() / "stranger";
  Desktop::Process stranger({PLOVIX_TEST_WINDOW, desktop.Display(), "editor", idFile.string()},
                            desktop.Environment());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(idFile); }));
  const auto strangerId = static_cast<xcb_window_t>(std::stoul(Support::ReadFile(idFile)));
  Shown(windows, {strangerId});
  windows.Minimise(strangerId);
  ASSERT_TRUE(WaitUntil([&] { return windows.State(strangerId) == 3; }));

  // The editor, lowest in the journal, is brought back first: once the browser is back, the
  // window manager has had every request of the restore.
  std::string text = Support::ReadFile(journal.File());
  const std::string editorId = "\"id\":" + std::to_string(editor) + ",";
  ASSERT_LT(text.find(editorId), text.find("\"id\":" + std::to_string(browser) + ","));
  text.replace(text.find(editorId), editorId.size(), "\"id\":" + std::to_string(strangerId) + ",");
  Support::WriteFile(journal.File(), text);

  RestoreJournal next(journal.files, journal.File(), journal.log);
  LinuxScriptEngine restarted(windows.Connection(), next, journal.log);
  restarted.RestoreLeftovers();
  EXPECT_TRUE(WaitUntil([&] { return windows.State(browser) == 1; }));
  EXPECT_EQ(windows.State(strangerId), 3U);
  EXPECT_EQ(windows.State(editor), 3U);
}

// A client's WM_CLASS is whatever bytes it put there: none, an empty one, or one without the NUL
// that should end each part. Each such window is known again after a kill.
TEST(JournalWindowsTest, WindowsOfAnyClassPropertyComeBackAfterAKill) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  const std::vector<xcb_window_t> ids = {
      windows.CreateWithClassProperty(std::nullopt), windows.CreateWithClassProperty(std::string()),
      windows.CreateWithClassProperty(std::string("\xff\n%41\"\\\x01", 8)),
      windows.CreateWithClassProperty(std::string("only an instance")),
      windows.CreateWithClassProperty(std::string("a\0b\0c\0", 6))};
  const xcb_window_t slides = windows.Create("pdfpc");
  Shown(windows, ids);
  Shown(windows, {slides});
  Support::TestJournal journal;
  {
    LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log, JudgeWindow);
    engine.Run({PresentationAction::HideActiveApps, true}, "");
  }
  ASSERT_TRUE(WaitUntil([&] { return AllInState(windows, ids, 3); }));

  RestoreJournal next(journal.files, journal.File(), journal.log);
  LinuxScriptEngine restarted(windows.Connection(), next, journal.log);
  restarted.RestoreLeftovers();
  ASSERT_TRUE(windows.AwaitWindowManager(slides));
  EXPECT_TRUE(AllInState(windows, ids, 1));
  EXPECT_FALSE(fs::exists(journal.File()));
}

// Every entry at the largest its change accepts, with the texts that grow most when written: the
// journal holds it and reads it back whole.
TEST(JournalWindowsTest, TheLargestJournalPlovixKeepsIsReadBack) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  Support::ResetPresentationSettings(Support::TheSession());
  const auto padded = [](const std::string& value) {
    return std::string(kMaxVariantText - value.size(), ' ') + value;
  };
  // A text value of backslashes only, each one written as two.
  const std::string backslashes = "'" + std::string((kMaxVariantText - 4) / 2 * 2, '\\') + "'";
  const nlohmann::json entries = {
      {"gsettings org.gnome.desktop.notifications show-banners",
       {{"set", "false"}, {"user", padded("true")}}},
      {"gsettings org.cinnamon.desktop.notifications display-notifications",
       {{"set", "false"}, {"user", padded("true")}}},
      {"gsettings org.mate.NotificationDaemon do-not-disturb",
       {{"set", "true"}, {"user", padded("false")}}},
      {"gsettings org.nemo.desktop desktop-layout",
       {{"set", "'false::false'"}, {"user", backslashes}}},
      {"gsettings org.mate.background show-desktop-icons",
       {{"set", "false"}, {"user", padded("true")}}},
      {"gsettings org.gnome.shell disabled-extensions",
       {{"added", "ding@rastersoft.com"}, {"user", "[" + backslashes + "]"}}},
      {"xfconf xfce4-notifyd /do-not-disturb", {{"old", padded("false")}, {"set", "true"}}},
      {"xfconf xfce4-desktop /desktop-icons/style", {{"old", padded("2")}, {"set", "0"}}},
  };
  const nlohmann::json window = {
      {"id", 4294967295U},
      {"pid", 4294967295U},
      {"client", 4294967295U},
      {"class", X11OtherWindows::ClassText(std::string(4000, '\\'), std::string(4000, '"'))}};
  const nlohmann::json windowsEntry = {
      {"windows", nlohmann::json(X11OtherWindows::kMaxWindows, window)}};

  Support::TestJournal journal;
  for (const auto& [id, entry] : entries.items()) ASSERT_TRUE(journal.journal.Put(id, entry)) << id;
  ASSERT_TRUE(journal.journal.Put("x11 windows", windowsEntry));
  EXPECT_LE(fs::file_size(journal.File()), RestoreJournal::kMaxFileSize);
  ASSERT_TRUE(journal.log.lines.empty());

  // A new start takes every entry as one Plovix writes: none is set aside or dropped.
  RestoreJournal next(journal.files, journal.File(), journal.log);
  LinuxScriptEngine restarted(windows.Connection(), next, journal.log);
  restarted.RestoreLeftovers();
  EXPECT_EQ(journal.log.lines,
            std::vector<std::string>{"Restored the desktop settings of an earlier presentation."});
  EXPECT_FALSE(fs::exists(journal.File()));
  EXPECT_EQ(Support::PresentationSettings(Support::TheSession()), Support::kSettingsAtStart);
}

}  // namespace
}  // namespace Platform::Linux
