// The desktop services module is loaded at the first need, once, and a start without a journal or
// outside GNOME loads nothing; a module that is missing, broken or of another build leaves a log
// line, not a crash, and the user is told once, at the first switch the desktop does not follow.

#include "platform/linux/lazy_desktop_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

#include "fakes/fake_debug_log.h"
#include "platform/linux/module_window_presentations.h"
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
    return LazyDesktopServices(std::move(modules), nullptr, files, log, {},
                               [this](const std::string& message) { told.push_back(message); });
  }
  fs::path File(const std::string& name, const std::string& content) {
    const fs::path path = folder.Path() / name;
    std::ofstream(path) << content;
    return path;
  }

  Support::TemporaryFolder folder;
  Fakes::FakeFiles files;
  Fakes::FakeDebugLog log;
  // What the user was told.
  Lines told;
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
  EXPECT_EQ(told, Lines{});
}

// The automatic switch's watcher of the module's windows loads the module only once reports are
// wanted, and stops them when they are no longer.
TEST_F(LazyDesktopServicesTest, WindowPresentationsLoadTheModuleOnlyForAReceiver) {
  struct : PresentationEvents {
    void PresentationStarted(PresentationId) override {}
    void PresentationEnded(PresentationId) override {}
  } receiver;
  LazyDesktopServices services = Services({PLOVIX_FAKE_MODULE});
  {
    ModuleWindowPresentations watcher(services);
    watcher.SetEventReceiver(nullptr);
    EXPECT_EQ(log.lines, Lines{});
    watcher.SetEventReceiver(&receiver);
  }
  EXPECT_EQ(log.lines, (Lines{"created", "watch windows", "stop watching windows"}));

  LazyDesktopServices none = Services({folder.Path() / "absent.so"});
  ModuleWindowPresentations nothing(none);
  nothing.SetEventReceiver(&receiver);
  EXPECT_EQ(told, Lines{});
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
  // What the user is told; {folder} stands for the folder of the modules.
  const char* told;
};

void PrintTo(const BrokenCase& broken, std::ostream* out) {
  *out << broken.name;
}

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
  std::string Told() const {
    std::string text = GetParam().told;
    const std::string placeholder = "{folder}";
    if (const auto at = text.find(placeholder); at != std::string::npos) {
      text.replace(at, placeholder.size(), folder.Path().string());
    }
    return text;
  }
};

// Two switches on and off: one log line and one message, and no call reaches the module (its entry
// point would have written a line of its own).
TEST_P(BrokenModuleTest, IsLoggedOnceToldOnceAndEveryServiceDoesNothing) {
  const fs::path loaded = folder.Path() / "loaded";
  ::setenv("PLOVIX_FAKE_MODULE_LOADED", loaded.c_str(), 1);
  std::vector<fs::path> modules = Write(GetParam().files);
  modules.push_back(folder.Path() / "absent.so");
  LazyDesktopServices services = Services(modules);
  for (int round = 0; round < 2; ++round) {
    services.Run({PresentationAction::DisableNotifications, true}, "");
    EXPECT_FALSE(services.KeepOn());
    services.Release();
    services.Run({PresentationAction::DisableNotifications, false}, "");
  }
  ::unsetenv("PLOVIX_FAKE_MODULE_LOADED");
  // Not even its start-up code ran.
  EXPECT_FALSE(fs::exists(loaded));
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find(GetParam().logged), std::string::npos) << log.lines[0];
  ASSERT_EQ(told.size(), 1U);
  EXPECT_NE(told[0].find(Told()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("Presentation mode switches, but Do Not Disturb, desktop icons, other "
                         "apps and keeping the screen on are left as they are."),
            std::string::npos)
      << told[0];
}

constexpr std::size_t kWhole = std::size_t(-1);

INSTANTIATE_TEST_SUITE_P(
    Modules, BrokenModuleTest,
    ::testing::Values(
        BrokenCase{"Missing",
                   {},
                   "plovix-desktop.so is not installed",
                   "Presentation mode cannot change the desktop: Plovix's desktop module "
                   "(plovix-desktop.so) was not found in {folder}."},
        BrokenCase{"NotALibrary",
                   {{nullptr, 0, "text"}},
                   "module0.so is not Plovix's desktop module.",
                   "module0.so is not Plovix's desktop module."},
        // The loader would map the missing part and end the process at its first touch.
        BrokenCase{"CutShort",
                   {{PLOVIX_FAKE_MODULE, 4096, nullptr}},
                   "module0.so is cut short",
                   "module0.so is cut short. Presentation mode"},
        BrokenCase{"OfAnotherVersion",
                   {{PLOVIX_OLD_FAKE_MODULE, kWhole, nullptr}},
                   "module0.so is of another build of Plovix (this is Plovix " PLOVIX_VERSION
                   "): start Plovix again.",
                   "module0.so is of another build of Plovix (this is Plovix " PLOVIX_VERSION
                   "): start Plovix again."},
        // Its entry point may take other arguments than this build passes.
        BrokenCase{"OfAnotherBuild",
                   {{PLOVIX_OTHER_BUILD_FAKE_MODULE, kWhole, nullptr}},
                   "module0.so is of another build of Plovix (this is Plovix " PLOVIX_VERSION
                   "): start Plovix again.",
                   "module0.so is of another build of Plovix (this is Plovix " PLOVIX_VERSION
                   "): start Plovix again."},
        BrokenCase{"WithoutIdentity",
                   {{PLOVIX_UNIDENTIFIED_FAKE_MODULE, kWhole, nullptr}},
                   "module0.so is of another build of Plovix (this is Plovix " PLOVIX_VERSION,
                   "module0.so is of another build of Plovix (this is Plovix " PLOVIX_VERSION},
        BrokenCase{"EveryCandidateSaysWhy",
                   {{nullptr, 0, "text"}, {PLOVIX_FAKE_MODULE, 4096, nullptr}},
                   "module0.so is not Plovix's desktop module.; ",
                   "module0.so is not Plovix's desktop module.; "}),
    [](const auto& info) { return std::string(info.param.name); });

// The module of this build is loaded, start-up code and all: what the broken cases' absent mark
// stands against.
TEST_F(LazyDesktopServicesTest, AModuleOfThisBuildIsLoaded) {
  const fs::path loaded = folder.Path() / "loaded";
  const fs::path module = folder.Path() / "module.so";
  fs::copy_file(PLOVIX_FAKE_MODULE, module);
  ::setenv("PLOVIX_FAKE_MODULE_LOADED", loaded.c_str(), 1);
  LazyDesktopServices services = Services({module});
  EXPECT_TRUE(services.KeepOn());
  ::unsetenv("PLOVIX_FAKE_MODULE_LOADED");
  EXPECT_TRUE(fs::exists(loaded));
  EXPECT_EQ(log.lines, (Lines{"created", "keep on"}));
}

TEST_F(LazyDesktopServicesTest, TheMessageNamesEveryFolderLookedIn) {
  LazyDesktopServices services =
      Services({folder.Path() / "bin" / "plovix-desktop.so",
                folder.Path() / "lib" / "plovix" / "plovix-desktop.so", folder.Path() / "x.so"});
  EXPECT_FALSE(services.KeepOn());
  ASSERT_EQ(told.size(), 1U);
  EXPECT_NE(told[0].find("was not found in " + (folder.Path() / "bin").string() + ", " +
                         (folder.Path() / "lib" / "plovix").string() + " or " +
                         folder.Path().string() + ". "),
            std::string::npos)
      << told[0];
  EXPECT_NE(told[0].find("Install Plovix again."), std::string::npos) << told[0];
}

// Putting back a journal at the start and reading GNOME's colour scheme are no switches: only the
// first switch after them tells.
TEST_F(LazyDesktopServicesTest, TheUserIsToldAtTheFirstSwitchNotAtRestoreOrColourScheme) {
  ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  LazyDesktopServices services = Services({folder.Path() / "absent.so"});
  services.RestoreLeftovers(File("journal", "{}"));
  EXPECT_EQ(services.GnomePrefersDark(), std::nullopt);
  services.Release();
  EXPECT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(told, Lines{});

  services.Run({PresentationAction::HideDesktopIcons, true}, "");
  EXPECT_EQ(told.size(), 1U);
  EXPECT_FALSE(services.KeepOn());
  EXPECT_EQ(told.size(), 1U);
}

TEST_F(LazyDesktopServicesTest, ABrokenModuleBeforeAGoodOneIsPassedOver) {
  LazyDesktopServices services = Services({File("plovix-desktop.so", "junk"), PLOVIX_FAKE_MODULE});
  services.Run({PresentationAction::HideDesktopIcons, false}, "icons");
  EXPECT_EQ(log.lines, (Lines{"created", "run icons off"}));
}

}  // namespace
}  // namespace Platform::Linux
