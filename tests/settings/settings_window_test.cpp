/*
 * Tests the settings window through the whole App on a fake platform, opening it from the status
 * menu's Settings entry as a user does. The tests check the window's and controls' properties,
 * their build order and geometry, and the web link. They also check that boxes show the stored
 * options, and that clicks store and save options and then refresh the menu or apply the login
 * item. Further tests cover failed saves and failed login items, reopening while open, and
 * closing. Start writes an optional preferences file before App's Event_Open reads it. The
 * preferences live in PreferencesModule's static object, which the fixture resets after each test.
 */
#include "settings/settings_window.h"

#include <gtest/gtest.h>
#include <ostream>

#include "app/app.h"
#include "fakes/fake_platform.h"
#include "platform/io_error.h"
#include "preferences/preferences_module.h"
#include "settings/website.h"
#include "support/default_preferences.h"

namespace Settings {
namespace {

using Fakes::FakeCheckBox;
using Fakes::FakeWindow;

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Preferences is static, so it outlives the fixture, and resetting it keeps one test's options
  // from leaking into the next.
  ~SettingsWindowTest() override { PreferencesModule::Preferences.reset(); }

  // An empty string leaves the preferences file absent, so the app starts from its defaults. Any
  // other text is placed in the fake file system first, where Event_Open reads it.
  void Start(const std::string& preferences = "") {
    if (!preferences.empty())
      platform.files.files[Fakes::FakePlatform::kPreferencesFile] = preferences;
    app.Event_Open();
  }
  // Opens the window through the status menu, as the user does.
  FakeWindow& OpenSettings() {
    // The window returned is the last one the platform made, which is the same window again when
    // Settings is chosen while it is already open.
    EXPECT_TRUE(Entry(7).Choose());
    return platform.windows.Last();
  }
  Fakes::FakeNativeMenuItem& Entry(std::int64_t index) {
    // Indexes follow the status menu, separators included: 1 is Activate Presentation Mode, 3 to 5
    // are the three option entries and 7 is Settings.
    return static_cast<Fakes::FakeNativeMenuItem&>(app.APPStatus->Menu->Item(index)->Native());
  }
  std::string StoredFile() {
    const auto file = platform.files.files.find(Fakes::FakePlatform::kPreferencesFile);
    // "(none)" sets a missing file apart from any content in failure messages.
    return file == platform.files.files.end() ? "(none)" : file->second;
  }
  std::string MenuCheckMarks() {
    // Gives one digit per option entry, or -1 when unset, in menu order. For example, "011" means
    // only Hide Desktop Icons is unchecked.
    return std::to_string(Entry(3).state.value_or(-1)) +
           std::to_string(Entry(4).state.value_or(-1)) +
           std::to_string(Entry(5).state.value_or(-1));
  }

  // The platform is declared before the app because the app takes the platform's services in its
  // initialiser.
  Fakes::FakePlatform platform;
  App app{platform.Services()};
};

TEST_F(SettingsWindowTest, TheWindowHasItsDesignTimeProperties) {
  Start();
  const Platform::WindowProperties& window = OpenSettings().properties;
  EXPECT_EQ(window.width, 339);
  EXPECT_EQ(window.height, 403);
  EXPECT_EQ(window.minWidth, 64);
  EXPECT_EQ(window.minHeight, 64);
  EXPECT_EQ(window.maxWidth, 32000);
  EXPECT_EQ(window.maxHeight, 32000);
  EXPECT_EQ(window.frame, 7);
  EXPECT_EQ(window.title, "Plovix Settings");
  EXPECT_TRUE(window.closeButton);
  EXPECT_FALSE(window.resizeable);
  EXPECT_FALSE(window.maximizeButton);
  EXPECT_FALSE(window.minimizeButton);
  EXPECT_FALSE(window.fullScreenButton);
  EXPECT_FALSE(window.composite);
  EXPECT_EQ(window.macProcID, 0);
  EXPECT_FALSE(window.fullScreen);
  EXPECT_TRUE(window.liveResize);
  EXPECT_EQ(window.placement, 2);
  EXPECT_TRUE(window.visible);
  EXPECT_FALSE(window.hasBackColor);
  // The white background is still set even though hasBackColor is false.
  EXPECT_EQ(window.backColor, (Platform::Color{255, 255, 255}));
  EXPECT_TRUE(window.menuBarVisible);
}

// kindAndName matches an entry of the window's build order, "kind name", and the rest are the
// expected text, geometry and tab index.
struct ControlRow {
  std::string kindAndName;
  std::string text;
  int left, top, width, height, tabIndex;
};

TEST_F(SettingsWindowTest, TheControlsAreBuiltInOrderWithTheirGeometry) {
  Start();
  FakeWindow& window = OpenSettings();
  // The rows follow the build order, and the tab indexes 0 to 7 follow it too, not the layout: the
  // label at the top, at 20, has tab index 3.
  const std::vector<ControlRow> expected{
      {"check box chkHideDesktopIcons", "Hide Desktop Icons", 20, 52, 200, 20, 0},
      {"check box chkDisableNotifications", "Disable Notifications", 20, 84, 200, 20, 1},
      {"check box chkHideActiveApps", "Hide Active Apps", 20, 116, 200, 20, 2},
      {"label lblPresentationOptions", "Presentation Options", 20, 20, 200, 20, 3},
      {"label lblAppOptions", "App Options", 20, 168, 200, 20, 4},
      {"check box chkLaunchAtLogin", "Launch Plovix at Login", 20, 200, 212, 20, 5},
      {"label lblVisitWebsite", "Visit Website", 20, 363, 145, 20, 6},
      {"push button btnClose", "Close", 239, 363, 80, 20, 7},
  };
  std::vector<std::string> kindsAndNames;
  for (const auto& row : expected) kindsAndNames.push_back(row.kindAndName);
  // The eight come first; the automatic switch's two controls follow them (tested below).
  ASSERT_GE(window.order.size(), kindsAndNames.size());
  // Only the first eight entries of the build order are compared here.
  EXPECT_EQ(std::vector<std::string>(window.order.begin(),
                                     window.order.begin() + std::ssize(kindsAndNames)),
            kindsAndNames);

  // Controls of every kind are collected together, so each row is found by name whatever its kind.
  std::vector<const Platform::ControlProperties*> built;
  for (const auto& box : window.checkBoxes) built.push_back(&box->properties);
  for (const auto& label : window.labels) built.push_back(&label->properties);
  for (const auto& button : window.buttons) built.push_back(&button->properties);
  for (const auto& row : expected) {
    // The name is the text after the last space, so "check box chkHideDesktopIcons" gives
    // "chkHideDesktopIcons".
    const std::string name = row.kindAndName.substr(row.kindAndName.rfind(' ') + 1);
    SCOPED_TRACE(name);
    const auto found = std::find_if(built.begin(), built.end(), [&](const auto* properties) {
      return properties->name == name;
    });
    ASSERT_NE(found, built.end());
    const Platform::ControlProperties& p = **found;
    EXPECT_EQ(p.text, row.text);
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height, p.tabIndex}),
              (std::vector<int>{row.left, row.top, row.width, row.height, row.tabIndex}));
    // Settings common to every control.
    EXPECT_TRUE(p.lockLeft && p.lockTop && !p.lockRight && !p.lockBottom);
    EXPECT_TRUE(p.tabStop && p.enabled && p.visible && p.autoDeactivate);
    EXPECT_EQ(p.textFont, "System");
    EXPECT_EQ(p.textSize, 0);
    EXPECT_FALSE(p.bold || p.italic || p.underline || p.transparent);
    EXPECT_EQ(p.helpTag, "");
    // Per kind: boxes start unchecked, labels are plain black text, Close is neither the default
    // nor the cancel button, so Return and Escape do not press it.
    EXPECT_EQ(p.state, 0);
    EXPECT_FALSE(p.multiline || p.selectable);
    EXPECT_EQ(p.textAlign, 0);
    EXPECT_EQ(p.textColor, (Platform::Color{0, 0, 0}));
    EXPECT_EQ(p.buttonStyle, 0);
    EXPECT_FALSE(p.isDefault || p.isCancel);
  }
}

// The three added controls continue the tab indexes at 8 to 10. Their tops step by 32 (252, 284,
// 316), as the option boxes do (52, 84, 116), and they fit between the login box at 200 and the
// link at 363.
TEST_F(SettingsWindowTest, TheAutomaticSwitchesAreBuiltAfterTheEightInTheFreeSpace) {
  Start();
  FakeWindow& window = OpenSettings();
  EXPECT_EQ(window.order,
            (std::vector<std::string>{
                "check box chkHideDesktopIcons", "check box chkDisableNotifications",
                "check box chkHideActiveApps", "label lblPresentationOptions",
                "label lblAppOptions", "check box chkLaunchAtLogin", "label lblVisitWebsite",
                "push button btnClose", "label lblAutomatic", "check box chkAutoPresentationMode",
                "check box chkAutoPresentationModeWhenSharing"}));

  const ControlRow rows[] = {
      {"lblAutomatic", "Automatic", 20, 252, 200, 20, 8},
      {"chkAutoPresentationMode", "Switch On When Presenting", 20, 284, 260, 20, 9},
      {"chkAutoPresentationModeWhenSharing", "Switch On When Sharing the Screen", 20, 316, 260, 20,
       10},
  };
  // These are looked up in the same order as rows, so index i pairs each row with its control.
  const Platform::ControlProperties* built[] = {
      &window.LabelNamed("lblAutomatic").properties,
      &window.CheckBoxNamed("chkAutoPresentationMode").properties,
      &window.CheckBoxNamed("chkAutoPresentationModeWhenSharing").properties};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const ControlRow& row = rows[i];
    const Platform::ControlProperties& p = *built[i];
    SCOPED_TRACE(row.kindAndName);
    EXPECT_EQ(p.text, row.text);
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height, p.tabIndex}),
              (std::vector<int>{row.left, row.top, row.width, row.height, row.tabIndex}));
    EXPECT_TRUE(p.lockLeft && p.lockTop && !p.lockRight && !p.lockBottom);
    EXPECT_TRUE(p.tabStop && p.enabled && p.visible && p.autoDeactivate);
    EXPECT_EQ(p.textFont, "System");
    EXPECT_EQ(p.textSize, 0);
    EXPECT_FALSE(p.bold || p.italic || p.underline || p.transparent || p.multiline);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.textColor, (Platform::Color{0, 0, 0}));
  }
}

// The measured 77.5 x 15.2 makes the link 77 wide and 25 tall (15.2 + 10 truncated) at its place
// 20,363. Under the mouse it stays black.
TEST_F(SettingsWindowTest, TheWebLinkIsBlackUnderlinedSizedToItsTextAndOpensTheWebSite) {
  Start();
  platform.textMeasurer.width = 77.5;
  platform.textMeasurer.height = 15.2;
  FakeWindow& window = OpenSettings();
  Fakes::FakeLabel& link = window.LabelNamed("lblVisitWebsite");
  EXPECT_EQ(link.width, 77);
  EXPECT_EQ(link.height, 25);
  EXPECT_EQ(link.Left(), 20);
  EXPECT_EQ(link.Top(), 363);
  EXPECT_TRUE(link.underline);
  link.Receiver().Event_MouseEnter();
  EXPECT_EQ(link.textColor, (Platform::Color{0, 0, 0}));
  link.Receiver().Event_MouseDown(4, 4);
  link.Receiver().Event_MouseUp(4, 4);
  EXPECT_EQ(platform.urlOpener.opened, std::vector<std::string>{std::string(kWebsiteUrl)});
  EXPECT_FALSE(kWebsiteUrl.empty());
}

TEST_F(SettingsWindowTest, OpeningShowsTheStoredOptionsAndWritesNothing) {
  Start(R"({"HideDesktopIcons":true,"DisableNotifications":false,"HideActiveApps":true,)"
        R"("AppLaunchAtLogin":false})");
  // Writes made while starting are dropped, so only writes caused by opening the window count.
  platform.files.replaced.clear();
  FakeWindow& window = OpenSettings();
  EXPECT_EQ(window.CheckBoxNamed("chkHideDesktopIcons").state, 1);
  EXPECT_EQ(window.CheckBoxNamed("chkDisableNotifications").state, 0);
  EXPECT_EQ(window.CheckBoxNamed("chkHideActiveApps").state, 1);
  EXPECT_EQ(window.CheckBoxNamed("chkLaunchAtLogin").state, 0);
  EXPECT_EQ(window.shown, 2);  // shown by its construction, then by the Settings command
  EXPECT_TRUE(platform.files.replaced.empty());
}

TEST_F(SettingsWindowTest, AKeyMissingFromTheFileShowsItsDefault) {
  // Only HideDesktopIcons is stored. The others show their defaults: notifications and active apps
  // are checked, and login is not.
  Start(R"({"HideDesktopIcons":false})");
  FakeWindow& window = OpenSettings();
  EXPECT_EQ(window.CheckBoxNamed("chkHideDesktopIcons").state, 0);
  EXPECT_EQ(window.CheckBoxNamed("chkDisableNotifications").state, 1);
  EXPECT_EQ(window.CheckBoxNamed("chkHideActiveApps").state, 1);
  EXPECT_EQ(window.CheckBoxNamed("chkLaunchAtLogin").state, 0);
}

// One option box with its key and the menu marks expected after one click unchecks it.
struct OptionBoxCase {
  const char* box;
  const char* key;
  std::string checkMarksAfterClick;  // menu order: desktop icons, notifications, active apps
};

void PrintTo(const OptionBoxCase& test, std::ostream* out) {
  *out << test.box;
}

class OptionBoxTest : public SettingsWindowTest,
                      public ::testing::WithParamInterface<OptionBoxCase> {};

// With default options all three boxes start checked. The first click stores false, saves it and
// refreshes the menu so that only its entry loses its mark, and the second click brings back
// "111".
TEST_P(OptionBoxTest, AClickStoresSavesAndRefreshesTheMenu) {
  Start();
  FakeCheckBox& box = OpenSettings().CheckBoxNamed(GetParam().box);
  ASSERT_EQ(box.state, 1);
  box.Click();

  EXPECT_EQ(PreferencesModule::Preferences->Get(GetParam().key), false);
  const std::string file = StoredFile();
  EXPECT_NE(file.find(std::string("\"") + GetParam().key + "\":false"), std::string::npos) << file;
  EXPECT_EQ(MenuCheckMarks(), GetParam().checkMarksAfterClick);
  // An option box leaves the login items alone.
  EXPECT_TRUE(platform.loginItems.entries.empty());
  EXPECT_EQ(platform.debugLog.lines.size(), 2U);  // only the Settings choice's two lines

  box.Click();
  EXPECT_EQ(PreferencesModule::Preferences->Get(GetParam().key), true);
  EXPECT_EQ(MenuCheckMarks(), "111");
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, OptionBoxTest,
    ::testing::Values(OptionBoxCase{"chkHideDesktopIcons", "HideDesktopIcons", "011"},
                      OptionBoxCase{"chkDisableNotifications", "DisableNotifications", "101"},
                      OptionBoxCase{"chkHideActiveApps", "HideActiveApps", "110"}),
    [](const auto& info) { return std::string(info.param.box); });

TEST_F(SettingsWindowTest, TheLoginBoxStoresSavesAndAppliesTheLoginItemButLeavesTheMenu) {
  Start();
  FakeWindow& window = OpenSettings();
  // Menu check marks changed behind the window's back show whether the menu is refreshed.
  Entry(3).state = 7;
  FakeCheckBox& box = window.CheckBoxNamed("chkLaunchAtLogin");

  // This first click turns the login option on, adds the login item and logs the addition. The
  // second click below removes both.
  box.Click();
  EXPECT_EQ(PreferencesModule::Preferences->Get("AppLaunchAtLogin"), true);
  EXPECT_NE(StoredFile().find("\"AppLaunchAtLogin\":true"), std::string::npos);
  ASSERT_EQ(platform.loginItems.entries.size(), 1U);
  EXPECT_EQ(platform.loginItems.entries[0].displayName, "Launch Plovix");
  EXPECT_EQ(platform.debugLog.lines.back(), "Added to launch list");

  box.Click();
  EXPECT_EQ(PreferencesModule::Preferences->Get("AppLaunchAtLogin"), false);
  EXPECT_NE(StoredFile().find("\"AppLaunchAtLogin\":false"), std::string::npos);
  EXPECT_TRUE(platform.loginItems.entries.empty());
  EXPECT_EQ(platform.debugLog.lines.back(), "Removed from launch list");
  // The 7 set above survives, which shows that the login box didn't refresh the menu.
  EXPECT_EQ(Entry(3).state, 7);
}

// A login entry that cannot be written (or removed) leaves the box and the option as the login
// items are, and the failure goes on to be shown.
struct FailedLoginCase {
  const char* name;
  bool storedBefore;
};

void PrintTo(const FailedLoginCase& test, std::ostream* out) {
  *out << test.name;
}

class FailedLoginItemTest : public SettingsWindowTest,
                            public ::testing::WithParamInterface<FailedLoginCase> {};

// When storedBefore is true, the box is checked and a click would remove the login item. Otherwise
// a click would add it. With login items failing, the click throws, and the box, the option, the
// saved file and the number of login entries all stay as they were.
TEST_P(FailedLoginItemTest, LeavesTheBoxAndTheOptionAsTheLoginItemsAre) {
  const bool before = GetParam().storedBefore;
  Start(before ? R"({"AppLaunchAtLogin":true})" : R"({"AppLaunchAtLogin":false})");
  // A matching login item makes the login items agree with the stored option.
  if (before) platform.loginItems.InsertLast("Launch Plovix", "/usr/bin/plovix");
  const auto entries = platform.loginItems.entries.size();
  FakeWindow& window = OpenSettings();
  FakeCheckBox& box = window.CheckBoxNamed("chkLaunchAtLogin");
  platform.loginItems.failing = true;

  // The error leaves the click handler, which is how it goes on to be shown.
  EXPECT_THROW(box.Click(), Platform::IOError);
  EXPECT_EQ(box.state, before ? 1 : 0);
  EXPECT_EQ(PreferencesModule::Preferences->Get("AppLaunchAtLogin"), before);
  EXPECT_NE(StoredFile().find(before ? "\"AppLaunchAtLogin\":true" : "\"AppLaunchAtLogin\":false"),
            std::string::npos)
      << StoredFile();
  EXPECT_EQ(platform.loginItems.entries.size(), entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedLoginItemTest,
                         ::testing::Values(FailedLoginCase{"AnEntryThatCannotBeWritten", false},
                                           FailedLoginCase{"AnEntryThatCannotBeRemoved", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The boxes of the automatic switches: each shows its own option, and writes it only once clicked.
struct AutomaticBox {
  const char* name;
  const char* box;
  const char* key;
};

void PrintTo(const AutomaticBox& box, std::ostream* out) {
  *out << box.name;
}

class AutomaticBoxTest : public SettingsWindowTest,
                         public ::testing::WithParamInterface<AutomaticBox> {};

TEST_P(AutomaticBoxTest, ShowsTheStoredOptionAndWritesNothingWhenOpened) {
  // For example, the key AutoPresentationMode gives
  // {"AutoPresentationMode":true,"HideDesktopIcons":false}.
  Start(std::string(R"({")") + GetParam().key + R"(":true,"HideDesktopIcons":false})");
  platform.files.replaced.clear();
  FakeWindow& window = OpenSettings();
  EXPECT_EQ(window.CheckBoxNamed(GetParam().box).state, 1);
  for (const char* other : {"chkAutoPresentationMode", "chkAutoPresentationModeWhenSharing"}) {
    if (std::string(other) != GetParam().box) {
      EXPECT_EQ(window.CheckBoxNamed(other).state, 0);
    }
  }
  EXPECT_TRUE(platform.files.replaced.empty());
}

TEST_P(AutomaticBoxTest, IsOffAndUnwrittenUntilItsBoxIsClicked) {
  Start();
  FakeWindow& window = OpenSettings();
  EXPECT_EQ(window.CheckBoxNamed(GetParam().box).state, 0);
  window.ButtonNamed("btnClose").Press();
  app.Event_Close();
  // After Close and the app's own close, the file is exactly the default one, so opening the
  // window added no automatic key.
  EXPECT_EQ(StoredFile(), Support::kDefaultPreferencesFile);
}

TEST_P(AutomaticBoxTest, StoresAndSavesAtOnceAndNothingElse) {
  Start();
  FakeWindow& window = OpenSettings();
  // Menu check marks changed behind the window's back show whether the menu is refreshed.
  Entry(3).state = 7;
  FakeCheckBox& box = window.CheckBoxNamed(GetParam().box);

  box.Click();
  EXPECT_EQ(PreferencesModule::Preferences->Get(GetParam().key), true);
  // The saved file holds the four default keys, with HideDesktopIcons now true, followed by the
  // clicked key. So a click adds just its own key.
  EXPECT_EQ(StoredFile(),
            "{\n  \"DisableNotifications\":true,\n  \"HideActiveApps\":true,\n"
            "  \"HideDesktopIcons\":true,\n  \"AppLaunchAtLogin\":false,\n"
            "  \"" +
                std::string(GetParam().key) + "\":true\n}\n");

  box.Click();
  EXPECT_EQ(PreferencesModule::Preferences->Get(GetParam().key), false);
  EXPECT_NE(StoredFile().find("\"" + std::string(GetParam().key) + "\":false"), std::string::npos);
  EXPECT_EQ(Entry(3).state, 7);
  // A click changes only the option: there is no presentation mode, login item, script run or log
  // line beyond the Settings choice's.
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_TRUE(platform.loginItems.entries.empty());
  EXPECT_TRUE(platform.scriptEngine.runs.empty());
  EXPECT_EQ(platform.debugLog.lines.size(), 2U);  // only the Settings choice's two lines
}

INSTANTIATE_TEST_SUITE_P(Boxes, AutomaticBoxTest,
                         ::testing::Values(AutomaticBox{"WhenPresenting", "chkAutoPresentationMode",
                                                        "AutoPresentationMode"},
                                           AutomaticBox{"WhenSharing",
                                                        "chkAutoPresentationModeWhenSharing",
                                                        "AutoPresentationModeWhenSharing"}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the save fails, a message box reports it, yet the option is still changed in memory and the
// menu is still refreshed to "110".
TEST_F(SettingsWindowTest, AFailedSaveIsReportedAndTheHandlerGoesOn) {
  Start();
  FakeWindow& window = OpenSettings();
  platform.files.failingPaths.insert(Fakes::FakePlatform::kPreferencesFile);
  window.CheckBoxNamed("chkHideActiveApps").Click();
  EXPECT_EQ(platform.messageBox.shown, std::vector<std::string>{"Could not save preferences."});
  EXPECT_EQ(PreferencesModule::Preferences->Get("HideActiveApps"), false);
  EXPECT_EQ(MenuCheckMarks(), "110");
}

// A second Settings while the window is open makes no new window and only shows it again: 2 shows
// from the first opening plus 1. The box keeps the value read at the first opening even though the
// option has changed since.
TEST_F(SettingsWindowTest, SettingsWhileOpenShowsTheSameWindowWithoutReadingTheOptionsAgain) {
  Start();
  FakeWindow& window = OpenSettings();
  (*PreferencesModule::Preferences)["HideDesktopIcons"] = false;
  OpenSettings();
  EXPECT_EQ(platform.windows.made.size(), 1U);
  EXPECT_EQ(window.shown, 3);
  EXPECT_EQ(window.CheckBoxNamed("chkHideDesktopIcons").state, 1);
}

// After Close, the next Settings builds a fresh window that reads the options as they stand now.
TEST_F(SettingsWindowTest, CloseClosesAndTheNextSettingsOpensANewWindowWithTheStoredOptions) {
  Start();
  FakeWindow& first = OpenSettings();
  first.ButtonNamed("btnClose").Press();
  EXPECT_TRUE(first.closed);
  EXPECT_FALSE(first.visible);

  (*PreferencesModule::Preferences)["HideDesktopIcons"] = false;
  FakeWindow& second = OpenSettings();
  EXPECT_NE(&second, &first);
  EXPECT_EQ(second.CheckBoxNamed("chkHideDesktopIcons").state, 0);
}

TEST_F(SettingsWindowTest, ClosingByTheTitleBarWorksTheSameWay) {
  Start();
  FakeWindow& first = OpenSettings();
  // This closes the window as the title bar's close button does, not through btnClose.
  first.Close();
  FakeWindow& second = OpenSettings();
  EXPECT_NE(&second, &first);
  EXPECT_EQ(platform.windows.made.size(), 2U);
}

// Once presentation mode is on, choosing the Settings entry returns false. Yet the window opened
// before it still takes clicks and still refreshes the menu.
TEST_F(SettingsWindowTest, AWindowOpenedBeforePresentationModeKeepsWorking) {
  Start();
  FakeWindow& window = OpenSettings();
  ASSERT_TRUE(Entry(1).Choose());
  EXPECT_FALSE(Entry(7).Choose());
  window.CheckBoxNamed("chkDisableNotifications").Click();
  EXPECT_EQ(MenuCheckMarks(), "101");
  // Changing an option runs no presentation action by itself.
  const auto runsBefore = platform.scriptEngine.runs.size();
  window.CheckBoxNamed("chkHideActiveApps").Click();
  EXPECT_EQ(platform.scriptEngine.runs.size(), runsBefore);
}

}  // namespace
}  // namespace Settings
