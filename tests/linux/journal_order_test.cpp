// Each change is in the restore journal before it is made, so that a kill at any moment leaves
// nothing changed that the journal does not know. Seen from the file system: at each write of the
// journal, the setting of every new entry still holds what it held before presentation mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/presentation_windows.h"
#include "desktop/desktop_session.h"
#include "fakes/fake_debug_log.h"
#include "linux/presentation_settings.h"
#include "linux/session_environment.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/gsettings_open.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "platform/linux/presentation/variant_text.h"
#include "platform/posix/posix_files.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;

// Real files that tell, at each replace, which journal entries the new content holds.
class WatchingFiles : public Posix::PosixFiles {
 public:
  std::function<void(const nlohmann::json& entries)> beforeWrite;

  void Replace(const fs::path& path, std::string_view content, Links links) override {
    beforeWrite(nlohmann::json::parse(content)["entries"]);
    PosixFiles::Replace(path, content, links);
  }
};

// What the setting of a journal id holds now, as this process sees it: a GSettings write of the
// engine is seen at once, before dconf has stored it.
std::string Current(const std::string& id) {
  std::istringstream words(id);
  std::string kind, where, key;
  words >> kind >> where >> key;
  if (kind == "xfconf") {
    return Support::TheSession().Output({"xfconf-query", "-c", where, "-p", key});
  }
  const auto settings = OpenGSettings(where, key);
  if (!settings) return "(no schema)";
  const GVariantPtr value(g_settings_get_value(settings.get(), key.c_str()));
  return VariantText(value.get()).get<std::string>();
}

TEST(JournalOrderTest, EverySettingIsInTheJournalBeforeItChanges) {
  Support::ResetPresentationSettings(Support::TheSession());
  const std::vector<std::string> ids = {
      "gsettings org.gnome.desktop.notifications show-banners",
      "gsettings org.cinnamon.desktop.notifications display-notifications",
      "gsettings org.mate.NotificationDaemon do-not-disturb",
      "xfconf xfce4-notifyd /do-not-disturb",
      "gsettings org.gnome.shell disabled-extensions",
      "xfconf xfce4-desktop /desktop-icons/style",
      "gsettings org.nemo.desktop desktop-layout",
      "gsettings org.mate.background show-desktop-icons"};
  std::map<std::string, std::string> before;
  for (const auto& id : ids) before[id] = Current(id);

  Support::TemporaryFolder folder;
  WatchingFiles files;
  std::map<std::string, std::string> atFirstWrite;
  files.beforeWrite = [&](const nlohmann::json& entries) {
    for (const auto& [id, entry] : entries.items()) {
      if (atFirstWrite.count(id) == 0) atFirstWrite[id] = Current(id);
    }
  };
  Fakes::FakeDebugLog log;
  RestoreJournal journal(files, folder.Path() / "journal", log);
  LinuxScriptEngine engine(nullptr, journal, log);
  engine.Run({PresentationAction::DisableNotifications, true}, "");
  engine.Run({PresentationAction::HideDesktopIcons, true}, "");
  EXPECT_NE(Support::PresentationSettings(Support::TheSession()), Support::kSettingsAtStart);
  EXPECT_EQ(atFirstWrite, before);

  engine.Run({PresentationAction::DisableNotifications, false}, "");
  engine.Run({PresentationAction::HideDesktopIcons, false}, "");
  EXPECT_EQ(Support::PresentationSettings(Support::TheSession()), Support::kSettingsAtStart);
}

TEST(JournalOrderTest, EveryWindowIsInTheJournalBeforeItIsMinimised) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  const xcb_window_t editor = windows.Create("editor");
  const xcb_window_t browser = windows.Create("browser");
  const xcb_window_t slides = windows.Create("pdfpc");
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    for (const xcb_window_t window : {editor, browser, slides}) {
      if (!windows.Managed(window) || windows.State(window) != 1) return false;
    }
    return true;
  }));

  Support::TemporaryFolder folder;
  WatchingFiles files;
  std::vector<std::uint32_t> statesAtWrite;
  files.beforeWrite = [&](const nlohmann::json&) {
    // Whatever the engine had asked of the window manager by now, it has done.
    EXPECT_TRUE(windows.AwaitWindowManager(slides));
    statesAtWrite = {windows.State(editor), windows.State(browser)};
  };
  Fakes::FakeDebugLog log;
  RestoreJournal journal(files, folder.Path() / "journal", log);
  LinuxScriptEngine engine(windows.Connection(), journal, log, JudgeWindow);
  engine.Run({PresentationAction::HideActiveApps, true}, "");
  EXPECT_EQ(statesAtWrite, (std::vector<std::uint32_t>{1, 1}));
  EXPECT_TRUE(Desktop::WaitUntil(
      [&] { return windows.State(editor) == 3 && windows.State(browser) == 3; }));
  engine.Run({PresentationAction::HideActiveApps, false}, "");
}

}  // namespace
}  // namespace Platform::Linux
