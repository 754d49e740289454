// The desktop services module is loaded at the first need, once, and a start without a journal or
// outside GNOME loads nothing; a module that is missing or broken leaves a log line, not a crash.

#include "platform/linux/lazy_desktop_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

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

// A module file in the folder: the first bytes of a real one, or a text.
struct ModuleFile {
  const char* source;  // a module to copy, or null for the text
  std::size_t bytes;   // how much of it; the text itself when there is no source
  const char* text;
};

struct BrokenCase {
  const char* name;
  std::vector<ModuleFile> files;
  const char* logged;
};

class BrokenModuleTest : public LazyDesktopServicesTest,
                         public ::testing::WithParamInterface<BrokenCase> {
 protected:
  std::vector<fs::path> Write(const std::vector<ModuleFile>& files) {
    std::vector<fs::path> modules;
    for (const ModuleFile& file : files) {
      std::string content = file.text != nullptr ? file.text : "";
      if (file.source != nullptr) {
        std::ifstream in(file.source, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
        content.resize(std::min(content.size(), file.bytes));
      }
      modules.push_back(File("module" + std::to_string(modules.size()) + ".so", content));
    }
    return modules;
  }
};

TEST_P(BrokenModuleTest, IsLoggedOnceAndEveryServiceDoesNothing) {
  std::vector<fs::path> modules = Write(GetParam().files);
  modules.push_back(folder.Path() / "absent.so");
  LazyDesktopServices services = Services(modules);
  services.Run({PresentationAction::DisableNotifications, true}, "");
  EXPECT_FALSE(services.KeepOn());
  services.Release();
  services.Run({PresentationAction::DisableNotifications, false}, "");
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find(GetParam().logged), std::string::npos) << log.lines[0];
}

constexpr std::size_t kWhole = std::size_t(-1);

INSTANTIATE_TEST_SUITE_P(
    Modules, BrokenModuleTest,
    ::testing::Values(
        BrokenCase{"Missing", {}, "plovix-desktop.so is not installed"},
        BrokenCase{"NotALibrary", {{nullptr, 0, "text"}}, "module0.so"},
        // The loader would map the missing part and end the process at its first touch.
        BrokenCase{"CutShort", {{PLOVIX_FAKE_MODULE, 4096, nullptr}}, "module0.so is cut short"},
        BrokenCase{"OfAnotherVersion",
                   {{PLOVIX_OLD_FAKE_MODULE, kWhole, nullptr}},
                   "module0.so is of Plovix 0.9.0, this is Plovix "},
        BrokenCase{"EveryCandidateSaysWhy",
                   {{nullptr, 0, "text"}, {PLOVIX_FAKE_MODULE, 4096, nullptr}},
                   "module0.so: file too short; "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LazyDesktopServicesTest, ABrokenModuleBeforeAGoodOneIsPassedOver) {
  LazyDesktopServices services = Services({File("plovix-desktop.so", "junk"), PLOVIX_FAKE_MODULE});
  services.Run({PresentationAction::HideDesktopIcons, false}, "icons");
  EXPECT_EQ(log.lines, (Lines{"created", "run icons off"}));
}

}  // namespace
}  // namespace Platform::Linux
