// The desktop services module is loaded at the first need, once, and a start without a journal or
// outside GNOME loads nothing; a module that is missing or broken leaves a log line, not a crash.

#include "platform/linux/lazy_desktop_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "fakes/fake_debug_log.h"
#include "fakes/fake_files.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class LazyDesktopServicesTest : public ::testing::Test {
 protected:
  LazyDesktopServicesTest() { ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1); }
  ~LazyDesktopServicesTest() override { ::unsetenv("XDG_CURRENT_DESKTOP"); }

  LazyDesktopServices Services(std::vector<fs::path> modules) {
    return LazyDesktopServices(std::move(modules), nullptr, files, log);
  }
  fs::path File(const std::string& name, const std::string& content) {
    const fs::path path = folder.Path() / name;
    std::ofstream(path) << content;
    return path;
  }

  Support::TemporaryFolder folder;
  Fakes::FakeFiles files;
  Fakes::FakeDebugLog log;
};

TEST_F(LazyDesktopServicesTest, NothingIsLoadedUntilAServiceIsNeededAndThenOnce) {
  LazyDesktopServices services = Services({folder.Path() / "absent.so", PLOVIX_FAKE_MODULE});
  services.RestoreLeftovers(folder.Path() / "journal");
  services.Release();
  EXPECT_EQ(services.GnomePrefersDark(), std::nullopt);
  EXPECT_EQ(log.lines, Lines{});

  services.Run({PresentationAction::HideActiveApps, true}, "script");
  EXPECT_TRUE(services.KeepOn());
  services.Release();
  ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  EXPECT_EQ(services.GnomePrefersDark(), true);
  EXPECT_EQ(log.lines, (Lines{"created", "run script on", "keep on", "release", "colour scheme"}));
}

TEST_F(LazyDesktopServicesTest, AJournalOrAnythingAtItsPathIsRestoredThroughTheModule) {
  const fs::path journal = folder.Path() / "journal";
  for (const bool link : {false, true}) {
    fs::remove(journal);
    if (link) {
      fs::create_symlink(folder.Path() / "nowhere", journal);
    } else {
      File("journal", "{}");
    }
    log.lines.clear();
    LazyDesktopServices services = Services({PLOVIX_FAKE_MODULE});
    services.RestoreLeftovers(journal);
    EXPECT_EQ(log.lines, (Lines{"created", "restore"})) << (link ? "a dangling link" : "a file");
  }
}

struct BrokenCase {
  const char* name;
  std::vector<std::string> files;  // created in the folder, "name:content"
  const char* logged;
};

class BrokenModuleTest : public LazyDesktopServicesTest,
                         public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenModuleTest, IsLoggedOnceAndEveryServiceDoesNothing) {
  std::vector<fs::path> modules;
  for (const std::string& file : GetParam().files) {
    const auto colon = file.find(':');
    modules.push_back(File(file.substr(0, colon), file.substr(colon + 1)));
  }
  modules.push_back(folder.Path() / "absent.so");
  LazyDesktopServices services = Services(modules);
  services.Run({PresentationAction::DisableNotifications, true}, "");
  EXPECT_FALSE(services.KeepOn());
  services.Release();
  services.Run({PresentationAction::DisableNotifications, false}, "");
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find(GetParam().logged), std::string::npos) << log.lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BrokenModuleTest,
    ::testing::Values(BrokenCase{"Missing", {}, "plovix-desktop.so is not installed"},
                      BrokenCase{"NotALibrary", {"plovix-desktop.so:text"}, "plovix-desktop.so"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Platform::Linux
