#include "app/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "fakes/fake_platform.h"
#include "preferences/preferences_module.h"
#include "support/default_preferences.h"

namespace {

using Fakes::FakeNativeMenuItem;
using Platform::ModeRequest;
using Platform::ModeRequestName;
using Platform::ModeRequestNamed;
using Platform::PresentationAction;
using Platform::RequestSource;
using Platform::ScriptId;

class AppTest : public ::testing::Test {
 protected:
  ~AppTest() override { PreferencesModule::Preferences.reset(); }

  void GivenPreferences(const std::string& json) {
    platform.files.files[Fakes::FakePlatform::kPreferencesFile] = json;
  }
  void GivenOptions(bool disableNotifications, bool hideDesktopIcons, bool hideActiveApps) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    GivenPreferences(std::string("{\"DisableNotifications\":") + flag(disableNotifications) +
                     ",\"HideDesktopIcons\":" + flag(hideDesktopIcons) +
                     ",\"HideActiveApps\":" + flag(hideActiveApps) + "}");
  }

  FakeNativeMenuItem& Entry(std::int64_t index) {
    return static_cast<FakeNativeMenuItem&>(app.APPStatus->Menu->Item(index)->Native());
  }
  void Choose(std::int64_t index) { ASSERT_TRUE(Entry(index).Choose()) << "entry " << index; }

  std::vector<ScriptId> RanScripts() const {
    std::vector<ScriptId> ran;
    for (const auto& run : platform.scriptEngine.runs) ran.push_back(run.id);
    return ran;
  }

  std::string ShownPicture() {
    auto image =
        std::dynamic_pointer_cast<Fakes::FakeImage>(platform.statusBar.statusItems.at(0)->image);
    return std::dynamic_pointer_cast<Fakes::FakePicture>(image->picture)->name;
  }

  // What the menu shows: status line, mode entry, the three check marks, whether Settings is
  // enabled, and the icon.
  std::string Shown() {
    return Entry(0).title + " | " + Entry(1).title + " | " +
           std::to_string(Entry(3).state.value_or(-1)) +
           std::to_string(Entry(4).state.value_or(-1)) +
           std::to_string(Entry(5).state.value_or(-1)) + " | " +
           (Entry(7).enabled.value_or(true) ? "settings" : "no settings") + " | " + ShownPicture();
  }

  Fakes::FakePlatform platform;
  App app{platform.Services()};
};

TEST_F(AppTest, StartsWithPresentationModeOffAndNoStatusItem) {
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_EQ(app.APPStatus, nullptr);
}

TEST_F(AppTest, OpenConnectsEveryEntryButTheStatusLine) {
  app.Event_Open();
  // The entries that can be chosen reach the command handler: one tag line after the entry's own.
  for (std::int64_t index : {7, 1, 1}) {
    Choose(index);
  }
  EXPECT_EQ(
      platform.debugLog.lines,
      (std::vector<std::string>{"You chose menu item number 5", "5", "You chose menu item number 1",
                                "1", "You chose menu item number 1", "1"}));

  // Entries that cannot be chosen in the menu still carry the handler, except the status line.
  platform.debugLog.lines.clear();
  for (std::int64_t index = 0; index < 9; ++index) Entry(index).action();
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{
                "You chose menu item number 0", "You chose menu item number 1", "1",
                "You chose menu item number 0", "0", "You chose menu item number 2", "2",
                "You chose menu item number 3", "3", "You chose menu item number 4", "4",
                "You chose menu item number 0", "0", "You chose menu item number 5", "5",
                "You chose menu item number 6", "6"}));
}

// Every entry that gets the handler must be a status menu entry; the status line gets none.
class AppForeignEntryTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(AppForeignEntryTest, AnEntryOfAnotherKindIsRefusedWhereTheHandlerGoes) {
  const int position = GetParam();
  platform.statusBar.foreignEntryAt = position;
  if (position == 0) {
    EXPECT_NO_THROW(app.Event_Open());
    return;
  }
  try {
    app.Event_Open();
    ADD_FAILURE() << "an entry of another kind at " << position << " was taken";
  } catch (const std::logic_error& error) {
    EXPECT_EQ(std::string(error.what()), "The status menu entry at position " +
                                             std::to_string(position) +
                                             " is not a status menu item.");
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, AppForeignEntryTest, ::testing::Values(0, 1, 8),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

TEST_F(AppTest, DisabledEntriesCannotBeChosen) {
  app.Event_Open();
  for (std::int64_t index : {0, 2, 3, 4, 5, 6}) EXPECT_FALSE(Entry(index).Choose()) << index;
  EXPECT_TRUE(platform.debugLog.lines.empty());
}

struct StoredOptionsCase {
  const char* name;
  std::string json;
  std::string checkMarks;
};

void PrintTo(const StoredOptionsCase& test, std::ostream* out) {
  *out << test.name;
}

class AppRefreshTest : public AppTest, public ::testing::WithParamInterface<StoredOptionsCase> {};

TEST_P(AppRefreshTest, AfterStartTheCheckMarksFollowTheStoredOptions) {
  GivenPreferences(GetParam().json);
  app.Event_Open();
  EXPECT_EQ(Shown(), "Presentation Mode: Off | Activate Presentation Mode | " +
                         GetParam().checkMarks + " | settings | staticon_light");
}

// Check marks in menu order: Hide Desktop Icons, Disable Notifications, Hide Active Apps.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppRefreshTest,
    ::testing::Values(StoredOptionsCase{"NoFile", "", "111"},  // the defaults
                      StoredOptionsCase{"OnlyDisableNotifications",
                                        R"({"HideDesktopIcons":false,"DisableNotifications":true,)"
                                        R"("HideActiveApps":false})",
                                        "010"},
                      StoredOptionsCase{"AllButDisableNotifications",
                                        R"({"HideDesktopIcons":true,"DisableNotifications":false,)"
                                        R"("HideActiveApps":true})",
                                        "101"},
                      StoredOptionsCase{"MissingKeysAreDefaults",
                                        R"({"DisableNotifications":false})", "101"},
                      StoredOptionsCase{"ValuesThatAreNoBooleans",
                                        R"({"HideDesktopIcons":0,"DisableNotifications":"yes",)"
                                        R"("HideActiveApps":"unsure"})",
                                        "011"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, SwitchingTheModeChangesTitlesSettingsAndIconButNotTheCheckMarks) {
  GivenOptions(false, false, false);
  platform.appearance.dark = true;
  app.Event_Open();
  EXPECT_EQ(Shown(),
            "Presentation Mode: Off | Activate Presentation Mode | 000 | settings | "
            "staticon_dark");
  Choose(1);
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_EQ(Shown(),
            "Presentation Mode: On | Deactivate Presentation Mode | 000 | no settings | "
            "staticon_dark_active");
  EXPECT_FALSE(Entry(7).Choose());

  platform.appearance.dark = false;
  Choose(1);
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_EQ(Shown(),
            "Presentation Mode: Off | Activate Presentation Mode | 000 | settings | "
            "staticon_light");
  EXPECT_TRUE(platform.scriptEngine.runs.empty());
  // Separators keep their look: only their invisible title follows the status line.
  EXPECT_TRUE(Entry(2).separator);
  EXPECT_FALSE(Entry(2).enabled.has_value());
}

TEST_F(AppTest, RefreshingTwiceChangesNothing) {
  app.Event_Open();
  const std::string before = Shown();
  app.UpdateMenuUI();
  app.UpdateMenuUI();
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(platform.resources.loads["staticon_light"], 1);
}

TEST_F(AppTest, AnAppearanceChangeShowsOnlyAtTheNextRefresh) {
  app.Event_Open();
  platform.appearance.dark = true;
  EXPECT_EQ(ShownPicture(), "staticon_light");
  app.UpdateMenuUI();
  EXPECT_EQ(ShownPicture(), "staticon_dark");
}

class AppModeSwitchTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(AppModeSwitchTest, RunsTheEnabledActionsInOrderOnAndOff) {
  const bool disableNotifications = GetParam() & 1;
  const bool hideDesktopIcons = GetParam() & 2;
  const bool hideActiveApps = GetParam() & 4;
  GivenOptions(disableNotifications, hideDesktopIcons, hideActiveApps);
  app.Event_Open();

  std::vector<std::string> menuDuringActions;
  std::vector<std::string> order;
  platform.scriptEngine.onRun = [&](ScriptId) {
    menuDuringActions.push_back(Entry(0).title);
    order.push_back("action");
  };
  platform.screenKeeper.onCall = [&] { order.push_back(platform.screenKeeper.calls.back()); };

  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    platform.scriptEngine.runs.clear();
    menuDuringActions.clear();
    order.clear();
    Choose(1);

    std::vector<ScriptId> expected;
    if (disableNotifications) expected.push_back({PresentationAction::DisableNotifications, on});
    if (hideDesktopIcons) expected.push_back({PresentationAction::HideDesktopIcons, on});
    if (hideActiveApps) expected.push_back({PresentationAction::HideActiveApps, on});
    EXPECT_EQ(RanScripts(), expected);
    // The menu shows the new mode before the first action runs.
    EXPECT_EQ(menuDuringActions,
              std::vector<std::string>(expected.size(),
                                       on ? "Presentation Mode: On" : "Presentation Mode: Off"));
    // The screen is kept on, or released, after the actions, whichever options are on.
    std::vector<std::string> expectedOrder(expected.size(), "action");
    expectedOrder.push_back(on ? "keep on" : "release");
    EXPECT_EQ(order, expectedOrder);
  }
}

// Names a combination after the options it turns on.
std::string OptionsName(const ::testing::TestParamInfo<int>& info) {
  std::string name;
  if (info.param & 1) name += "DisableNotifications";
  if (info.param & 2) name += "HideDesktopIcons";
  if (info.param & 4) name += "HideActiveApps";
  return name.empty() ? "NoOption" : name;
}

INSTANTIATE_TEST_SUITE_P(AllCombinations, AppModeSwitchTest, ::testing::Range(0, 8), OptionsName);

// A failing action is not the application's to hide: it passes out of the choice, to the
// platform's report, and the menu already shows the mode it switched to.
TEST_F(AppTest, AnActionThatFailsPassesOutOfTheChoiceAndTheMenuShowsTheNewMode) {
  app.Event_Open();
  platform.scriptEngine.onRun = [](ScriptId) { throw std::runtime_error("osascript is gone"); };
  EXPECT_THROW(Entry(1).Choose(), std::runtime_error);
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_EQ(Entry(0).title, "Presentation Mode: On");
  EXPECT_EQ(Entry(1).title, "Deactivate Presentation Mode");

  // Once the engine works again, switching off does.
  platform.scriptEngine.onRun = nullptr;
  Choose(1);
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_EQ(Entry(0).title, "Presentation Mode: Off");
}

TEST_F(AppTest, EachActivationWithoutAWayToKeepTheScreenOnLogsItOnce) {
  platform.screenKeeper.available = false;
  app.Event_Open();
  const std::size_t linesBefore = platform.debugLog.lines.size();
  for (int i = 0; i < 4; ++i) Choose(1);
  const std::vector<std::string> added(platform.debugLog.lines.begin() + linesBefore,
                                       platform.debugLog.lines.end());
  const std::string line = "Could not keep the screen on: no screen saver service found.";
  // On, off, on, off: the line after each switch on, after the entry's own lines.
  EXPECT_EQ(added,
            (std::vector<std::string>{
                "You chose menu item number 1", "1", line, "You chose menu item number 1", "1",
                "You chose menu item number 1", "1", line, "You chose menu item number 1", "1"}));
  EXPECT_EQ(platform.messageBox.shown.size(), 0U);
}

TEST_F(AppTest, SwitchingOffUndoesTheOptionsEnabledAtThatMoment) {
  GivenOptions(false, true, true);
  app.Event_Open();
  Choose(1);
  // Changed while presentation mode is on, as the settings window may do.
  (*PreferencesModule::Preferences)["DisableNotifications"] = true;
  (*PreferencesModule::Preferences)["HideActiveApps"] = false;
  platform.scriptEngine.runs.clear();
  Choose(1);
  EXPECT_EQ(RanScripts(), (std::vector<ScriptId>{{PresentationAction::DisableNotifications, false},
                                                 {PresentationAction::HideDesktopIcons, false}}));
}

TEST_F(AppTest, AMissingOptionCountsAsItsDefaultWhenSwitching) {
  GivenPreferences(R"({"HideDesktopIcons":false})");
  app.Event_Open();
  Choose(1);
  EXPECT_EQ(RanScripts(), (std::vector<ScriptId>{{PresentationAction::DisableNotifications, true},
                                                 {PresentationAction::HideActiveApps, true}}));
}

struct OutsideRequestCase {
  const char* name;
  bool startOn;
  ModeRequest request;
  bool endOn;
};

void PrintTo(const OutsideRequestCase& test, std::ostream* out) {
  *out << test.name;
}

class AppOutsideRequestTest : public AppTest,
                              public ::testing::WithParamInterface<OutsideRequestCase> {};

TEST_P(AppOutsideRequestTest, SwitchesAsTheMenuDoesOrDoesNothingWhenTheModeIsAlreadyAsAsked) {
  const OutsideRequestCase& test = GetParam();
  GivenOptions(true, true, true);
  app.Event_Open();
  if (test.startOn) Choose(1);
  std::vector<bool> changes;
  app.OnPresentationModeChanged([&changes](bool on) { changes.push_back(on); });
  platform.scriptEngine.runs.clear();
  platform.screenKeeper.calls.clear();
  platform.debugLog.lines.clear();

  app.RequestPresentationMode(test.request, RequestSource::CommandLine);

  EXPECT_EQ(app.APPPresentationMode, test.endOn);
  const std::string requestLine =
      "Presentation mode: " + std::string(ModeRequestName(test.request)) + " from the command line";
  if (test.startOn == test.endOn) {
    // Nothing runs again: no script, no screen keeping, no change to report.
    EXPECT_EQ(platform.debugLog.lines,
              (std::vector<std::string>{requestLine, test.startOn
                                                         ? "Presentation mode is already on."
                                                         : "Presentation mode is already off."}));
    EXPECT_TRUE(platform.scriptEngine.runs.empty());
    EXPECT_TRUE(platform.screenKeeper.calls.empty());
    EXPECT_TRUE(changes.empty());
  } else {
    // The menu's handler line, after the line that says where the switch came from.
    EXPECT_EQ(platform.debugLog.lines, (std::vector<std::string>{requestLine, "1"}));
    const bool on = test.endOn;
    EXPECT_EQ(RanScripts(), (std::vector<ScriptId>{{PresentationAction::DisableNotifications, on},
                                                   {PresentationAction::HideDesktopIcons, on},
                                                   {PresentationAction::HideActiveApps, on}}));
    EXPECT_EQ(platform.screenKeeper.calls, std::vector<std::string>{on ? "keep on" : "release"});
    EXPECT_EQ(changes, std::vector<bool>{on});
  }
  EXPECT_EQ(Shown(), test.endOn ? "Presentation Mode: On | Deactivate Presentation Mode | 111 | "
                                  "no settings | staticon_light_active"
                                : "Presentation Mode: Off | Activate Presentation Mode | 111 | "
                                  "settings | staticon_light");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppOutsideRequestTest,
    ::testing::Values(OutsideRequestCase{"ActivateWhenOff", false, ModeRequest::Activate, true},
                      OutsideRequestCase{"ActivateWhenOn", true, ModeRequest::Activate, true},
                      OutsideRequestCase{"DeactivateWhenOff", false, ModeRequest::Deactivate,
                                         false},
                      OutsideRequestCase{"DeactivateWhenOn", true, ModeRequest::Deactivate, false},
                      OutsideRequestCase{"ToggleWhenOff", false, ModeRequest::Toggle, true},
                      OutsideRequestCase{"ToggleWhenOn", true, ModeRequest::Toggle, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, EachSourceIsNamedInTheLog) {
  app.Event_Open();
  const std::pair<RequestSource, std::string> sources[] = {
      {RequestSource::CommandLine, "the command line"},
      {RequestSource::DBus, "D-Bus"},
      {RequestSource::Launcher, "a launcher's action"},
      {RequestSource::Url, "a plovix:// address"},
      {RequestSource::Presentation, "the automatic switch"},
      {RequestSource::Share, "the automatic switch, as the screen is shared"},
  };
  for (const auto& [source, name] : sources) {
    platform.debugLog.lines.clear();
    app.RequestPresentationMode(ModeRequest::Toggle, source);
    EXPECT_EQ(platform.debugLog.lines.front(), "Presentation mode: toggle from " + name);
  }
}

// Whatever switches the mode, the listener hears of it once the menu shows the new mode.
TEST_F(AppTest, EveryChangeIsReportedWithTheMenuAlreadyShowingIt) {
  app.Event_Open();
  std::vector<std::string> reported;
  app.OnPresentationModeChanged(
      [&](bool on) { reported.push_back((on ? "on: " : "off: ") + Entry(0).title); });
  Choose(1);
  app.RequestPresentationMode(ModeRequest::Deactivate, RequestSource::DBus);
  app.RequestPresentationMode(ModeRequest::Deactivate, RequestSource::DBus);
  app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::Url);
  EXPECT_EQ(reported,
            (std::vector<std::string>{"on: Presentation Mode: On", "off: Presentation Mode: Off",
                                      "on: Presentation Mode: On"}));
}

TEST_F(AppTest, EveryDoneRequestIsReportedWithWhoAskedAndWhetherItSwitched) {
  app.Event_Open();
  std::vector<std::tuple<bool, RequestSource, bool>> reported;
  app.OnPresentationModeDecided([&](bool on, RequestSource source, bool switched) {
    reported.emplace_back(on, source, switched);
  });
  Choose(1);
  app.RequestPresentationMode(ModeRequest::Activate, RequestSource::DBus);
  app.RequestPresentationMode(ModeRequest::Deactivate, RequestSource::Presentation);
  app.RequestPresentationMode(ModeRequest::Deactivate, RequestSource::Launcher);
  app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::CommandLine);
  EXPECT_EQ(reported, (std::vector<std::tuple<bool, RequestSource, bool>>{
                          {true, RequestSource::Menu, true},
                          {true, RequestSource::DBus, false},
                          {false, RequestSource::Presentation, true},
                          {false, RequestSource::Launcher, false},
                          {true, RequestSource::CommandLine, true}}));
}

TEST_F(AppTest, WithdrawnRequestsAreAnsweredAsNotDoneAndTheOthersStay) {
  GivenOptions(true, false, false);
  app.Event_Open();
  std::vector<std::string> answers;
  const auto answer = [&](std::string name) {
    return [&answers, name](bool done) { answers.push_back(name + (done ? " done" : " dropped")); };
  };
  bool once = false;
  platform.scriptEngine.onRun = [&](ScriptId) {
    if (once) return;
    once = true;
    app.RequestPresentationMode(ModeRequest::Deactivate, RequestSource::Presentation,
                                answer("presentation off"));
    app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::DBus, answer("toggle"));
    app.RequestPresentationMode(ModeRequest::Activate, RequestSource::Presentation,
                                answer("presentation on"));
    app.WithdrawRequests(RequestSource::Presentation);
    EXPECT_EQ(answers,
              (std::vector<std::string>{"presentation off dropped", "presentation on dropped"}));
  };
  app.RequestPresentationMode(ModeRequest::Activate, RequestSource::CommandLine,
                              answer("activate"));
  EXPECT_EQ(answers,
            (std::vector<std::string>{"presentation off dropped", "presentation on dropped",
                                      "activate done", "toggle done"}));
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_EQ(platform.scriptEngine.runs.size(), 2U);
}

// Requests that come while an action runs (its wait lets other events through) are done after
// the running switch has kept the screen on, one after another, in the order they came; whether
// the mode is as asked is judged when a request's turn comes.
TEST_F(AppTest, RequestsDuringASwitchAreDoneAfterItInOrder) {
  GivenOptions(true, false, true);
  app.Event_Open();
  std::vector<std::string> order;
  bool asked = false;
  platform.scriptEngine.onRun = [&](ScriptId id) {
    order.push_back(std::string(id.on ? "on " : "off ") +
                    std::to_string(static_cast<int>(id.action)));
    if (asked) return;
    asked = true;
    app.RequestPresentationMode(ModeRequest::Activate, RequestSource::DBus,
                                [&](bool done) { order.push_back(done ? "activated" : "?"); });
    app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::CommandLine,
                                [&](bool done) { order.push_back(done ? "toggled" : "?"); });
    Choose(1);
    // Nothing has run for them yet, nor have they been answered.
    EXPECT_EQ(order.size(), 1U);
    EXPECT_TRUE(app.APPPresentationMode);
  };
  platform.screenKeeper.onCall = [&] { order.push_back(platform.screenKeeper.calls.back()); };
  platform.debugLog.lines.clear();

  Choose(1);

  const std::string notifications =
      std::to_string(static_cast<int>(PresentationAction::DisableNotifications));
  const std::string apps = std::to_string(static_cast<int>(PresentationAction::HideActiveApps));
  // On by the menu; activate finds it on; the command line toggles off; the menu toggles on. Each
  // request is answered once its own switch is done.
  EXPECT_EQ(order,
            (std::vector<std::string>{"on " + notifications, "on " + apps, "keep on", "activated",
                                      "off " + notifications, "off " + apps, "release", "toggled",
                                      "on " + notifications, "on " + apps, "keep on"}));
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{
                "You chose menu item number 1", "1", "You chose menu item number 1", "1",
                "Presentation mode: activate from D-Bus", "Presentation mode is already on.",
                "Presentation mode: toggle from the command line", "1"}));
}

// Requests whose askers stop waiting at a deadline, queued behind a switch; the test's clock moves
// by 10 with each action that runs, so that only switches take time.
struct DeadlineCase {
  std::string name;
  // The deadlines of three toggles from D-Bus, asked for while the menu's switch runs at time 0;
  // nothing for one asked for without any.
  std::vector<std::optional<int>> deadlines;
  std::vector<std::string> order;
  bool endOn;
};

void PrintTo(const DeadlineCase& test, std::ostream* out) {
  *out << test.name;
}

class AppDeadlineTest : public AppTest, public ::testing::WithParamInterface<DeadlineCase> {};

TEST_P(AppDeadlineTest, ARequestPastItsDeadlineWhenItsTurnComesIsNotDone) {
  const DeadlineCase& test = GetParam();
  GivenOptions(true, false, false);
  app.Event_Open();
  int now = 0;
  std::vector<std::string> order;
  bool asked = false;
  platform.scriptEngine.onRun = [&](ScriptId) {
    now += 10;
    order.push_back("run");
    if (asked) return;
    asked = true;
    for (std::size_t i = 0; i < test.deadlines.size(); ++i) {
      const std::string name(1, static_cast<char>('A' + i));
      App::StillWanted stillWanted;
      if (const std::optional<int> deadline = test.deadlines[i]) {
        stillWanted = [&now, deadline = *deadline] { return now <= deadline; };
      }
      app.RequestPresentationMode(
          ModeRequest::Toggle, RequestSource::DBus,
          [&order, name](bool done) { order.push_back(name + (done ? " done" : " dropped")); },
          stillWanted);
    }
  };
  platform.debugLog.lines.clear();

  Choose(1);

  EXPECT_EQ(order, test.order);
  EXPECT_EQ(app.APPPresentationMode, test.endOn);
  // A request that is not done writes nothing: the asker says why.
  const auto done = std::count_if(test.order.begin(), test.order.end(),
                                  [](const std::string& step) { return step.ends_with(" done"); });
  EXPECT_EQ(std::count(platform.debugLog.lines.begin(), platform.debugLog.lines.end(),
                       "Presentation mode: toggle from D-Bus"),
            done);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppDeadlineTest,
    ::testing::Values(
        DeadlineCase{"AllInTime",
                     {100, 100, 100},
                     {"run", "run", "A done", "run", "B done", "run", "C done"},
                     false},
        DeadlineCase{"MiddleOneLate",
                     {100, 15, 100},
                     {"run", "run", "A done", "B dropped", "run", "C done"},
                     true},
        // A dropped request takes no time: the one after it is still in time.
        DeadlineCase{"FirstLate",
                     {5, 10, std::nullopt},
                     {"run", "A dropped", "run", "B done", "run", "C done"},
                     true},
        DeadlineCase{"AllLate", {1, 1, 1}, {"run", "A dropped", "B dropped", "C dropped"}, true}),
    [](const ::testing::TestParamInfo<DeadlineCase>& info) { return info.param.name; });

TEST_F(AppTest, ARequestBeforeTheMenuExistsIsDoneOnceItDoes) {
  app.RequestPresentationMode(ModeRequest::Activate, RequestSource::Url);
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_TRUE(platform.scriptEngine.runs.empty());
  app.Event_Open();
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_EQ(Entry(0).title, "Presentation Mode: On");
  EXPECT_EQ(platform.screenKeeper.calls, std::vector<std::string>{"keep on"});
}

TEST_F(AppTest, AFailedSwitchDropsTheRequestsQueuedBehindItAndTheNextRequestWorks) {
  GivenOptions(true, false, false);
  app.Event_Open();
  // Every request is answered once, the failed one and the dropped one as not done.
  std::vector<std::string> answers;
  const auto answer = [&](std::string name) {
    return [&answers, name](bool done) { answers.push_back(name + (done ? " done" : " failed")); };
  };
  platform.scriptEngine.onRun = [&](ScriptId) {
    app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::DBus, answer("toggle"));
    throw std::runtime_error("the desktop went away");
  };
  EXPECT_THROW(
      app.RequestPresentationMode(ModeRequest::Activate, RequestSource::DBus, answer("activate")),
      std::runtime_error);
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_EQ(platform.scriptEngine.runs.size(), 1U);
  EXPECT_EQ(answers, (std::vector<std::string>{"activate failed", "toggle failed"}));

  platform.scriptEngine.onRun = nullptr;
  app.RequestPresentationMode(ModeRequest::Deactivate, RequestSource::DBus, answer("deactivate"));
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_EQ(platform.scriptEngine.runs.size(), 2U);
  EXPECT_EQ(answers.back(), "deactivate done");
}

TEST_F(AppTest, AnAddressOfPlovixSwitchesAndAnyOtherIsLoggedAndChangesNothing) {
  GivenOptions(true, false, false);
  app.Event_Open();
  platform.debugLog.lines.clear();
  app.OpenUrl("plovix://settings\n1");
  app.OpenUrl("https://plovix.app/");
  EXPECT_FALSE(app.APPPresentationMode);
  EXPECT_TRUE(platform.scriptEngine.runs.empty());
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{"Not an address of Plovix, ignored: plovix://settings\\x0a1",
                                      "Not an address of Plovix, ignored: https://plovix.app/"}));

  platform.debugLog.lines.clear();
  app.OpenUrl("plovix://activate");
  app.OpenUrl("plovix://activate");
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_EQ(RanScripts(),
            (std::vector<ScriptId>{{PresentationAction::DisableNotifications, true}}));
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{"Presentation mode: activate from a plovix:// address", "1",
                                      "Presentation mode: activate from a plovix:// address",
                                      "Presentation mode is already on."}));
}

TEST(ModeRequestTest, NamesAreExactAndGoBothWays) {
  for (const ModeRequest request :
       {ModeRequest::Activate, ModeRequest::Deactivate, ModeRequest::Toggle}) {
    EXPECT_EQ(ModeRequestNamed(ModeRequestName(request)), request);
  }
  for (const char* other : {"", "Activate", "TOGGLE", "activate ", "on", "toggled"}) {
    EXPECT_EQ(ModeRequestNamed(other), std::nullopt) << other;
  }
}

TEST_F(AppTest, ExitQuitsWithCodeZeroAndTheCloseEventSaves) {
  app.Event_Open();
  Choose(1);
  platform.scriptEngine.runs.clear();
  Choose(8);
  EXPECT_EQ(platform.application.quitCodes, std::vector<int>{0});
  EXPECT_EQ(platform.debugLog.lines.back(), "6");
  // Presentation mode stays on and nothing is undone.
  EXPECT_TRUE(app.APPPresentationMode);
  EXPECT_TRUE(platform.scriptEngine.runs.empty());

  EXPECT_EQ(platform.files.files.count(Fakes::FakePlatform::kPreferencesFile), 0U);
  app.Event_Close();
  EXPECT_EQ(platform.files.files[Fakes::FakePlatform::kPreferencesFile],
            Support::kDefaultPreferencesFile);
  EXPECT_TRUE(platform.messageBox.shown.empty());
}

struct HandEditSaveCase {
  const char* name;
  void (App::*save)();
};

void PrintTo(const HandEditSaveCase& c, std::ostream* out) {
  *out << c.name;
}

class AppHandEditTest : public AppTest, public ::testing::WithParamInterface<HandEditSaveCase> {};

TEST_P(AppHandEditTest, OptionsEditedByHandWhileRunningAreSavedAndShownInTheMenu) {
  GivenOptions(true, true, true);
  app.Event_Open();
  GivenPreferences(R"({"DisableNotifications":true,"HideDesktopIcons":false,)"
                   R"("HideActiveApps":true,"Mine":1})");

  (app.*GetParam().save)();
  EXPECT_EQ(platform.files.files[Fakes::FakePlatform::kPreferencesFile],
            "{\n  \"DisableNotifications\":true,\n  \"HideDesktopIcons\":false,\n"
            "  \"HideActiveApps\":true,\n  \"Mine\":1\n}\n");
  EXPECT_EQ(
      Shown(),
      "Presentation Mode: Off | Activate Presentation Mode | 011 | settings | staticon_light");
}

INSTANTIATE_TEST_SUITE_P(Saves, AppHandEditTest,
                         ::testing::Values(HandEditSaveCase{"Close", &App::Event_Close},
                                           HandEditSaveCase{"Unattended",
                                                            &App::SavePreferencesUnattended}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, ActivateDoesNothing) {
  app.Event_Open();
  const std::string before = Shown();
  app.Event_Activate();
  EXPECT_EQ(Shown(), before);
  EXPECT_TRUE(platform.debugLog.lines.empty());
}

TEST_F(AppTest, WithoutAStatusItemOpenStopsBeforeThePreferences) {
  platform.statusBar.failStatusItem = true;
  EXPECT_THROW(app.Event_Open(), std::runtime_error);
  EXPECT_EQ(app.APPStatus, nullptr);
  EXPECT_EQ(PreferencesModule::Preferences, nullptr);
}

}  // namespace
