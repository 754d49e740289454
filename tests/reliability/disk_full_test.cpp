#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "app/app.h"
#include "fakes/fake_platform.h"
#include "platform/posix/posix_files.h"
#include "preferences/preferences_module.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// In a child process whose files may not grow past 4 KiB, as on a full disk: a save of more
// than that fails where the data is written.
std::string SaveOnAFullDisk() {
  Support::TemporaryFolder temporary;
  const fs::path file = temporary.Path() / "Plovix" / "Plovix.pref";
  fs::create_directories(file.parent_path());
  Support::WriteFile(file, R"({"HideActiveApps":true})");

  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4096, 4096};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit";

  Fakes::FakePlatform platform;
  platform.dataFolder.path = temporary.Path();
  Platform::Posix::PosixFiles files;
  App app(platform.Services(files));
  app.InitializePreferences();
  (*PreferencesModule::Preferences)["Notes"] = std::string(10000, 'x');
  app.SavePreferences();
  app.SavePreferences();

  std::string seen = std::to_string(platform.messageBox.shown.size()) + " messages: ";
  for (const auto& message : platform.messageBox.shown) seen += message + " ";
  seen += "| file: " + Support::ReadFile(file) + " | entries:";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    seen += " " + entry.path().filename().string();
  }
  PreferencesModule::Preferences.reset();
  return seen;
}

TEST(DiskFullTest, AFailedWriteLeavesTheOldFileAndIsReportedEachTime) {
  EXPECT_EQ(Support::RunUnprivileged(SaveOnAFullDisk),
            "2 messages: Could not save preferences. Could not save preferences. "
            R"(| file: {"HideActiveApps":true} | entries: Plovix.pref)");
}

}  // namespace
