#include <gtest/gtest.h>

#include "support/default_preferences.h"

#include "app/app.h"
#include "fakes/fake_platform.h"
#include "platform/posix/posix_files.h"
#include "preferences/option_reader.h"
#include "preferences/preference_not_found_exception.h"
#include "preferences/preferences_module.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using PreferencesModule::Preferences;
using PreferencesModule::ReadOption;
namespace Options = PreferencesModule::Options;
using Support::ReadFile;
using Support::WriteFile;

class AppPreferencesTest : public ::testing::Test {
 protected:
  AppPreferencesTest() { platform.dataFolder.path = temporary.Path(); }
  ~AppPreferencesTest() override { Preferences.reset(); }

  fs::path File() const { return temporary.Path() / "Plovix" / "Plovix.pref"; }

  void GivenFile(std::string_view content) {
    fs::create_directories(File().parent_path());
    WriteFile(File(), content);
  }

  // The four options as the application reads them.
  std::string Options() const {
    std::string seen;
    for (const auto& option : Options::InNewFile) {
      seen += std::string(option.key) + "=" + (ReadOption(*Preferences, option) ? "1 " : "0 ");
    }
    return seen;
  }

  Support::TemporaryFolder temporary;
  Fakes::FakePlatform platform;
  Fakes::FakeDataFolder& dataFolder = platform.dataFolder;
  Platform::Posix::PosixFiles files;
  Fakes::FakeMessageBox& messageBox = platform.messageBox;
  App app{platform.Services(files)};
};

constexpr const char* kAllDefaults =
    "DisableNotifications=1 HideActiveApps=1 HideDesktopIcons=1 AppLaunchAtLogin=0 ";

TEST_F(AppPreferencesTest, FirstStartAssignsTheDefaultsAndWritesThemOnlyAtTheSave) {
  app.InitializePreferences();
  EXPECT_EQ(Options(), kAllDefaults);
  EXPECT_TRUE(fs::is_directory(File().parent_path()));
  EXPECT_FALSE(fs::exists(File()));

  app.SavePreferences();
  EXPECT_EQ(ReadFile(File()), Support::kDefaultPreferencesFile);
  EXPECT_TRUE(messageBox.shown.empty());
}

TEST_F(AppPreferencesTest, AFileThatLoadsGetsNoDefaultsMerged) {
  GivenFile(R"({"HideDesktopIcons":false})");
  app.InitializePreferences();
  EXPECT_EQ(Preferences->Get("HideDesktopIcons"), false);
  EXPECT_THROW(Preferences->Get("DisableNotifications"),
               PreferencesModule::PreferenceNotFoundException);
  // The readers fall back to the defaults for the keys the file lacks.
  EXPECT_EQ(Options(),
            "DisableNotifications=1 HideActiveApps=1 HideDesktopIcons=0 AppLaunchAtLogin=0 ");

  app.SavePreferences();
  EXPECT_EQ(ReadFile(File()), "{\n  \"HideDesktopIcons\":false\n}\n");
}

TEST_F(AppPreferencesTest, ValuesChangedByHandAreKept) {
  GivenFile(R"({"DisableNotifications":false,"HideActiveApps":false,)"
            R"("HideDesktopIcons":false,"AppLaunchAtLogin":true})");
  app.InitializePreferences();
  EXPECT_EQ(Options(),
            "DisableNotifications=0 HideActiveApps=0 HideDesktopIcons=0 AppLaunchAtLogin=1 ");
}

TEST_F(AppPreferencesTest, TheAutomaticSwitchIsOffAndWrittenOnlyOnceSet) {
  // A first start, and a file written before the option existed, save as they did.
  app.InitializePreferences();
  EXPECT_FALSE(ReadOption(*Preferences, Options::AutoPresentationMode));
  app.SavePreferences();
  ASSERT_EQ(ReadFile(File()), Support::kDefaultPreferencesFile);

  // Started again with that file.
  app.InitializePreferences();
  EXPECT_FALSE(ReadOption(*Preferences, Options::AutoPresentationMode));
  app.SavePreferences();
  EXPECT_EQ(ReadFile(File()), Support::kDefaultPreferencesFile);

  (*Preferences)["AutoPresentationMode"] = true;
  app.SavePreferences();
  EXPECT_EQ(ReadFile(File()),
            "{\n  \"DisableNotifications\":true,\n  \"HideActiveApps\":true,\n"
            "  \"HideDesktopIcons\":true,\n  \"AppLaunchAtLogin\":false,\n"
            "  \"AutoPresentationMode\":true\n}\n");

  app.InitializePreferences();
  EXPECT_TRUE(ReadOption(*Preferences, Options::AutoPresentationMode));
}

TEST_F(AppPreferencesTest, AnAutomaticSwitchEditedByHandReadsLikeTheOtherOptionsAndIsKept) {
  GivenFile(R"({"AutoPresentationMode":"on","HideActiveApps":"on"})");
  app.InitializePreferences();
  EXPECT_TRUE(ReadOption(*Preferences, Options::AutoPresentationMode));
  EXPECT_TRUE(ReadOption(*Preferences, Options::HideActiveApps));

  GivenFile(R"({"AutoPresentationMode":"perhaps","HideActiveApps":"perhaps"})");
  app.InitializePreferences();
  // Each reads as its default.
  EXPECT_FALSE(ReadOption(*Preferences, Options::AutoPresentationMode));
  EXPECT_TRUE(ReadOption(*Preferences, Options::HideActiveApps));
  app.SavePreferences();
  EXPECT_EQ(ReadFile(File()),
            "{\n  \"AutoPresentationMode\":\"perhaps\",\n  \"HideActiveApps\":\"perhaps\"\n}\n");
}

TEST_F(AppPreferencesTest, AnInvalidFileGivesTheDefaultsAndIsKeptBesideTheNewOne) {
  GivenFile("{\"HideDesktopIcons\":false,");
  app.InitializePreferences();
  EXPECT_EQ(Options(), kAllDefaults);

  app.SavePreferences();
  EXPECT_EQ(ReadFile(File()), Support::kDefaultPreferencesFile);
  EXPECT_EQ(ReadFile(fs::path(File()) += ".bad"), "{\"HideDesktopIcons\":false,");
}

TEST_F(AppPreferencesTest, AnUnreadableFileGivesTheDefaultsAndEachFailedSaveIsReported) {
  fs::create_directories(File());
  app.InitializePreferences();
  EXPECT_EQ(Options(), kAllDefaults);

  app.SavePreferences();
  app.SavePreferences();
  EXPECT_EQ(messageBox.shown, (std::vector<std::string>{"Could not save preferences.",
                                                        "Could not save preferences."}));
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(AppPreferencesTest, NoDataFolderGivesTheDefaultsAndASaveThatFails) {
  dataFolder.failure = "HOME is not set";
  app.InitializePreferences();
  EXPECT_EQ(Options(), kAllDefaults);

  app.SavePreferences();
  EXPECT_EQ(messageBox.shown, std::vector<std::string>{"Could not save preferences."});
}

}  // namespace
