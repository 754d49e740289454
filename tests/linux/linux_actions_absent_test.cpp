// Presentation actions where nothing they use is present: no session bus, no schema, no X server.
// A process of its own, since GIO reads its environment once.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "linux/test_journal.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;

// Every file below the folder, by its relative path.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  return files;
}

TEST(LinuxActionsAbsentTest, EveryActionChangesNothingWritesNothingAndLogsNothing) {
  Support::TemporaryFolder empty;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (empty.Path() / "no-bus").string()).c_str(),
           1);
  ::setenv("HOME", (empty.Path() / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (empty.Path() / "config").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", empty.Path().c_str(), 1);
  ::setenv("GSETTINGS_SCHEMA_DIR", empty.Path().c_str(), 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  ::unsetenv("DISPLAY");

  Support::TestJournal journal;
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  for (auto action : {PresentationAction::DisableNotifications,
                      PresentationAction::HideDesktopIcons, PresentationAction::HideActiveApps}) {
    EXPECT_NO_THROW(engine.Run({action, true}, ""));
    // Nothing was changed, so there is nothing to put back, now or at a later start.
    EXPECT_EQ(journal.journal.Size(), 0U);
    EXPECT_NO_THROW(engine.Run({action, false}, ""));
  }

  EXPECT_EQ(FilesBelow(empty.Path()), std::vector<std::string>{});
  EXPECT_EQ(FilesBelow(journal.folder.Path()), std::vector<std::string>{});
  EXPECT_EQ(journal.log.lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace Platform::Linux
