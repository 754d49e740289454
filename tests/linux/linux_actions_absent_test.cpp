// Presentation actions where nothing they use is present: no session bus, no schema, no X server.
// A process of its own, since GIO reads its environment once.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "linux/test_journal.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

TEST(LinuxActionsAbsentTest, EveryActionReturnsAndNothingFails) {
  Support::TemporaryFolder empty;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (empty.Path() / "no-bus").string()).c_str(),
           1);
  ::setenv("XDG_DATA_DIRS", empty.Path().c_str(), 1);
  ::setenv("GSETTINGS_SCHEMA_DIR", empty.Path().c_str(), 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  ::unsetenv("DISPLAY");

  Support::TestJournal journal;

  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  for (auto action : {PresentationAction::DisableNotifications,
                      PresentationAction::HideDesktopIcons, PresentationAction::HideActiveApps}) {
    EXPECT_NO_THROW(engine.Run({action, true}, ""));
    EXPECT_NO_THROW(engine.Run({action, false}, ""));
  }
}

}  // namespace
}  // namespace Platform::Linux
