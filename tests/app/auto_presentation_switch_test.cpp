/*
 * Tests the automatic switch of the application's presentation mode. It is driven by fake watchers
 * of presentations and screen shares, fake timers, and a fake platform whose debug log, script
 * engine and screen keeper record what happened. Each test writes the options into the fake
 * preferences file, opens the application, builds the switch against it, then plays a step script.
 * It checks the mode, the switch's own log lines, the action scripts that ran and the screen
 * keeper's calls. Parameterized cases cover holding times, who switched the mode, the options,
 * overlaps and shares; separate tests cover events arriving while actions run, a failing action,
 * and the watchers' lifetimes.
 */
#include "app/auto_presentation_switch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_platform.h"
#include "fakes/fake_presentation_watcher.h"
#include "fakes/fake_timers.h"
#include "preferences/preferences_module.h"

namespace {

using namespace std::chrono_literals;
using Platform::ModeRequest;
using Platform::PresentationAction;
using Platform::RequestSource;
using Platform::ScriptId;

// The switch's own log lines; Switches() compares each debug log line to these exactly, so a
// change of wording in the switch makes every case read as having switched nothing.
constexpr const char* kOnLine = "Presentation mode switched on: a presentation started.";
constexpr const char* kOffLine = "Presentation mode switched off: the presentation ended.";
constexpr const char* kShareOnLine = "Presentation mode switched on: the screen is shared.";
constexpr const char* kShareOffLine =
    "Presentation mode switched off: the screen is no longer shared.";

class AutoPresentationSwitchTest : public ::testing::Test {
 protected:
  // The switch is destroyed first, then the preferences shared by every test are reset so the next
  // test starts without them; the members the switch was given are destroyed only after this body
  // has run.
  ~AutoPresentationSwitchTest() override {
    autoSwitch.reset();
    PreferencesModule::Preferences.reset();
  }

  void Open(bool option, bool shareOption = false) {
    // The file is written before Event_Open so that opening reads it; Open(true) writes
    // {"AutoPresentationMode":true,"AutoPresentationModeWhenSharing":false}. The switch is built
    // only after the application has opened.
    platform.files.files[Fakes::FakePlatform::kPreferencesFile] =
        "{\"AutoPresentationMode\":" + std::string(option ? "true" : "false") +
        ",\"AutoPresentationModeWhenSharing\":" + (shareOption ? "true" : "false") + "}";
    app.Event_Open();
    autoSwitch.emplace(app, watcher, shares, timers, platform.debugLog);
  }

  // The user sets or unsets the box of shares in the settings window, which saves it.
  void SetShareOption(bool on) {
    (*PreferencesModule::Preferences)["AutoPresentationModeWhenSharing"] = on;
    // Unlike "opt-on", this step saves, and the share watcher's connection follows the box only
    // from a save, as SharesAreWatchedOnlyWhileTheBoxIsSet shows.
    app.SavePreferences();
  }

  // A script of what happens, step by step: "A+" presentation A starts, "B-" B ends, "S+" / "T-"
  // share S starts, share T ends, "0.5s" time passes, "menu" the menu's mode entry is chosen,
  // "cli-on" / "cli-off" the command line activates or deactivates, "dbus-on" / "dbus-off" /
  // "dbus-toggle" the same over D-Bus, "opt-on" / "opt-off" the user sets the option,
  // "share-opt-on" / "share-opt-off" the box of shares, and "on" / "off" the mode must be so now.
  void Run(const std::string& script) {
    // Steps are split on whitespace; the index starts at 1 so the trace matches how the script
    // reads.
    std::istringstream steps(script);
    std::string step;
    for (int index = 1; steps >> step; ++index) {
      SCOPED_TRACE("step " + std::to_string(index) + " '" + step + "' of '" + script + "'");
      // Only two-letter steps ending in '+' or '-' land here; "on" is two letters too but falls
      // through to the mode check. S and T go to the share watcher, and A and S take id 1, B and T
      // id 2, so "T+" starts share 2 and "B-" ends presentation 2.
      if (step.size() == 2 && (step[1] == '+' || step[1] == '-')) {
        const bool share = step[0] == 'S' || step[0] == 'T';
        Fakes::FakePresentationWatcher& reporter = share ? shares : watcher;
        const Platform::PresentationId presentation = step[0] == 'A' || step[0] == 'S' ? 1 : 2;
        if (step[1] == '+') {
          reporter.Start(presentation);
        } else {
          reporter.End(presentation);
        }
      } else if (step.back() == 's') {
        timers.Advance(std::chrono::milliseconds(
            std::lround(std::stod(step.substr(0, step.size() - 1)) * 1000)));
      } else if (step == "menu") {
        // ASSERT stops the script at once if the entry could not be chosen, since later checks
        // would then mean nothing.
        ASSERT_TRUE(MenuEntry().Choose());
      } else if (step == "cli-on" || step == "cli-off") {
        app.RequestPresentationMode(
            step == "cli-on" ? ModeRequest::Activate : ModeRequest::Deactivate,
            RequestSource::CommandLine);
      } else if (step == "dbus-on" || step == "dbus-off" || step == "dbus-toggle") {
        app.RequestPresentationMode(step == "dbus-on"    ? ModeRequest::Activate
                                    : step == "dbus-off" ? ModeRequest::Deactivate
                                                         : ModeRequest::Toggle,
                                    RequestSource::DBus);
      } else if (step == "opt-on" || step == "opt-off") {
        (*PreferencesModule::Preferences)["AutoPresentationMode"] = step == "opt-on";
      } else if (step == "share-opt-on" || step == "share-opt-off") {
        SetShareOption(step == "share-opt-on");
      } else if (step == "on" || step == "off") {
        // EXPECT rather than ASSERT, so a wrong mode is reported and the script still runs on.
        EXPECT_EQ(app.APPPresentationMode, step == "on");
      } else {
        // FAIL also returns from Run, so a misspelled step ends the script there.
        FAIL() << "no such step";
      }
    }
  }

  Fakes::FakeNativeMenuItem& MenuEntry() {
    // The status menu's item at index 1 is the mode entry; its native item is a fake whose title
    // and Choose() the tests use.
    return static_cast<Fakes::FakeNativeMenuItem&>(app.APPStatus->Menu->Item(1)->Native());
  }

  // The automatic switch's own lines, in order: "on" and "off" for a presentation, "share-on"
  // and "share-off" for a share.
  std::string Switches() const {
    std::string seen;
    const auto add = [&seen](const char* word) {
      // Joins words with single spaces, giving for instance "on off" or "" when the switch logged
      // nothing of its own.
      seen += (seen.empty() ? "" : " ") + std::string(word);
    };
    for (const std::string& line : platform.debugLog.lines) {
      if (line == kOnLine) add("on");
      if (line == kOffLine) add("off");
      if (line == kShareOnLine) add("share-on");
      if (line == kShareOffLine) add("share-off");
    }
    return seen;
  }

  // The actions that ran, in order, as "<action> on|off".
  std::vector<std::string> Actions() const {
    std::vector<std::string> ran;
    for (const auto& run : platform.scriptEngine.runs) {
      // Any action other than hiding apps or desktop icons is reported as "notifications".
      ran.push_back(std::string(run.id.action == PresentationAction::HideActiveApps ? "apps"
                                : run.id.action == PresentationAction::HideDesktopIcons
                                    ? "icons"
                                    : "notifications") +
                    (run.id.on ? " on" : " off"));
    }
    return ran;
  }

  // Members are built in declaration order, so platform exists before app takes its services, and
  // the switch, an optional, is built only in Open so each test chooses when it starts and can end
  // it early.
  Fakes::FakePlatform platform;
  Fakes::FakePresentationWatcher watcher;
  // A second watcher of the same kind stands for screen shares, reported under the step letters S
  // and T.
  Fakes::FakePresentationWatcher shares;
  Fakes::FakeTimers timers;
  App app{platform.Services()};
  std::optional<AutoPresentationSwitch> autoSwitch;
};

// One parameterized case: the two options written before opening, a Run script, and the expected
// Switches() text; shareOption defaults to false so most presentation cases leave it out.
struct SwitchCase {
  const char* name;
  bool option;
  const char* script;
  const char* switches;  // the automatic switch's own switches, in order
  bool shareOption = false;
};

// gtest prints a parameter through this overload, so failures show the case's name instead of its
// bytes.
void PrintTo(const SwitchCase& test, std::ostream* out) {
  *out << test.name;
}

class AutoPresentationSwitchCaseTest : public AutoPresentationSwitchTest,
                                       public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AutoPresentationSwitchCaseTest, SwitchesOnlyWhatItMay) {
  Open(GetParam().option, GetParam().shareOption);
  Run(GetParam().script);
  EXPECT_EQ(Switches(), GetParam().switches);
  // No timer may still wait once the script ends, so every hold the switch began has run out or
  // been cancelled.
  EXPECT_EQ(timers.Waiting(), 0U);
}

// The last argument names each instance after its case, so names must stay unique and valid as
// test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPresentationSwitchCaseTest,
    ::testing::Values(
        // Started and ended, held and not.
        SwitchCase{"AHeldStartSwitchesOnAndAHeldEndOff", true,
                   "A+ 0.9s off 0.1s on A- 0.9s on 0.1s off", "on off"},
        SwitchCase{"TheOptionOffDoesNothing", false, "A+ 1s off A- 1s off", ""},
        SwitchCase{"AStartThatDoesNotHoldCountsForNothing", true, "A+ 0.9s A- 5s off", ""},
        SwitchCase{"AnEndThatDoesNotHoldCountsForNothing", true, "A+ 1s on A- 0.9s A+ 5s on", "on"},
        SwitchCase{"AStartReportedTwiceCountsOnce", true, "A+ 0.5s A+ 0.5s on A- 1s off", "on off"},
        SwitchCase{"AnEndOfNoPresentationCountsForNothing", true, "B- 1s off A+ 1s on B- 5s on",
                   "on"},
        // Who switched.
        SwitchCase{"AModeTheMenuSwitchedOnIsLeftOn", true, "menu on A+ 1s on A- 1s on", ""},
        SwitchCase{"AStartWhileTheUserHeldTheModeNeverCounts", true,
                   "menu A+ 1s menu off A- 1s off", ""},
        SwitchCase{"AFlapAfterTheUsersOffLeavesItOff", true, "A+ 1s on menu off A- 0.3s A+ 5s off",
                   "on"},
        SwitchCase{"AReturnAfterTheEndHeldSwitchesAgain", true,
                   "A+ 1s on menu off A- 1s off A+ 1s on", "on on"},
        SwitchCase{"TheMenuTakesTheModeAndOnceItIsOffANewStartSwitchesAgain", true,
                   "A+ 1s on menu off A- 1s off B+ 1s on B- 1s off", "on on off"},
        SwitchCase{"TheCommandLineSwitchingOffAndOnKeepsItOnAfterTheEnd", true,
                   "A+ 1s on cli-off off cli-on A- 1s on", "on"},
        SwitchCase{"DBusSwitchingOffAndOnKeepsItOnAfterTheEnd", true,
                   "A+ 1s on dbus-toggle off dbus-toggle A- 1s on", "on"},
        SwitchCase{"DBusSwitchingOffLeavesItOffAtTheEnd", true, "A+ 1s on dbus-off A- 1s off",
                   "on"},
        SwitchCase{"AnActivateThatFindsItOnTakesTheModeOver", true, "A+ 1s on dbus-on A- 1s on",
                   "on"},
        SwitchCase{"ADeactivateThatFindsItOffLeavesLaterStartsToTheSwitch", true,
                   "cli-off A+ 1s on A- 1s off", "on off"},
        // The option.
        SwitchCase{"APresentationGoingOnWhenTheOptionIsSetDoesNotCount", false,
                   "A+ 1s opt-on 5s off B+ 1s on B- 1s off", "on off"},
        SwitchCase{"TheOptionUnsetWhileOnStillSwitchesItsOwnSwitchOff", true,
                   "A+ 1s on opt-off A- 1s off B+ 1s off", "on off"},
        // A second presentation overlapping the first.
        SwitchCase{"TheSecondKeepsItOnUntilBothHaveEnded", true,
                   "A+ 1s on B+ 1s A- 1s on B- 1s off", "on off"},
        SwitchCase{"TheFirstEndingLastKeepsItOnToo", true, "A+ 1s on B+ 1s B- 1s on A- 1s off",
                   "on off"},
        SwitchCase{"StartsThatOverlapBeforeTheyHoldSwitchOnce", true,
                   "A+ 0.5s B+ 0.5s on 0.5s A- 1s on B- 1s off", "on off"},
        SwitchCase{"OneGoingOnWhileTheUserHeldTheModeDoesNotKeepItOn", true,
                   "menu B+ 1s menu off A+ 1s on A- 1s off B- 1s off", "on off"},
        SwitchCase{"ASecondThatDoesNotHoldCountsForNothing", true,
                   "A+ 1s on B+ 0.5s B- 1s A- 1s off", "on off"},
        // An output set up anew comes back as another presentation: the switch off waits for it.
        SwitchCase{"AReturnUnderAnotherIdentityDoesNotSwitchTwice", true,
                   "A+ 1s on A- 0.5s B+ 0.5s on 0.5s on B- 1s off", "on off"},
        SwitchCase{"AReturnThatDoesNotHoldLetsTheSwitchOffGoOn", true,
                   "A+ 1s on A- 0.5s B+ 0.5s on B- off", "on off"},
        // Shares of the screen, under the same rules.
        SwitchCase{"AHeldShareSwitchesOnAndItsHeldEndOff", false,
                   "S+ 0.9s off 0.1s on S- 0.9s on 0.1s off", "share-on share-off", true},
        SwitchCase{"AShareThatDoesNotHoldCountsForNothing", false, "S+ 0.9s S- 5s off", "", true},
        SwitchCase{"TwoSharesKeepItOnUntilBothHaveEnded", false,
                   "S+ 1s on T+ 1s S- 1s on T- 1s off", "share-on share-off", true},
        SwitchCase{"OnlyTheShareOptionLeavesSlideShowsAlone", false,
                   "A+ 1s off S+ 1s on A- 1s on S- 1s off", "share-on share-off", true},
        SwitchCase{"AShareDuringASlideShowKeepsItOnUntilBothHaveEnded", true,
                   "A+ 1s on S+ 1s A- 1s on S- 1s off", "on share-off", true},
        SwitchCase{"ASlideShowDuringAShareKeepsItOnUntilBothHaveEnded", true,
                   "S+ 1s on A+ 1s S- 1s on A- 1s off", "share-on off", true},
        SwitchCase{"TheUsersSwitchOffDuringAShareLeavesItOff", false,
                   "S+ 1s on menu off S- 1s off T+ 1s on T- 1s off", "share-on share-on share-off",
                   true},
        SwitchCase{"AShareWhileTheUserHeldTheModeNeverCounts", false,
                   "menu S+ 1s on menu off S- 1s off", "", true},
        SwitchCase{"TheUsersSwitchOnDuringAShareKeepsItOnAfterTheEnd", false,
                   "S+ 1s on cli-off off cli-on S- 1s on", "share-on", true},
        SwitchCase{"UnsettingTheBoxEndsTheSharesAtOnce", false, "S+ 1s on share-opt-off off",
                   "share-on share-off", true},
        SwitchCase{"UnsettingTheBoxLeavesASlideShowsModeOn", true,
                   "A+ 1s on S+ 1s share-opt-off on A- 1s off", "on off", true},
        SwitchCase{"SettingTheBoxWatchesTheSharesFromThen", false,
                   "share-opt-on S+ 1s on S- 1s off", "share-on share-off"},
        SwitchCase{"AShareThatHadNotHeldWhenTheBoxWasUnsetCountsForNothing", false,
                   "S+ 0.5s share-opt-off 5s off", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoPresentationSwitchTest, SwitchesAsTheMenuDoesAndTheLogSaysWhy) {
  Open(true);
  platform.debugLog.lines.clear();
  // Each switch logs a request line naming its source, then "1", then its own line.
  Run("A+ 1s on");
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{"Presentation mode: activate from the automatic switch", "1",
                                      kOnLine}));
  // The switch goes through the same path as the menu, so the entry's title follows the mode.
  EXPECT_EQ(MenuEntry().title, "Deactivate Presentation Mode");
  EXPECT_EQ(platform.screenKeeper.calls, std::vector<std::string>{"keep on"});

  platform.debugLog.lines.clear();
  Run("A- 1s off");
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{"Presentation mode: deactivate from the automatic switch",
                                      "1", kOffLine}));
  // Switching on runs notifications, icons, then apps; switching off runs them in the same order
  // with false.
  std::vector<ScriptId> ran;
  for (const auto& run : platform.scriptEngine.runs) ran.push_back(run.id);
  EXPECT_EQ(ran, (std::vector<ScriptId>{{PresentationAction::DisableNotifications, true},
                                        {PresentationAction::HideDesktopIcons, true},
                                        {PresentationAction::HideActiveApps, true},
                                        {PresentationAction::DisableNotifications, false},
                                        {PresentationAction::HideDesktopIcons, false},
                                        {PresentationAction::HideActiveApps, false}}));
  EXPECT_EQ(platform.screenKeeper.calls, (std::vector<std::string>{"keep on", "release"}));
}

// The actions let events through while they wait for the desktop. A switch off of its own that
// waits behind the user's switches is withdrawn: the mode is the user's once they switched it.
TEST_F(AutoPresentationSwitchTest, ItsOwnSwitchWaitingBehindTheUsersIsWithdrawn) {
  Open(true);
  bool once = false;
  // The hook runs inside the first action of the switch on. The two D-Bus toggles switch the mode
  // off and on again, making it the user's; the end and the second then let the switch's own
  // switch off become due while it still waits behind them.
  platform.scriptEngine.onRun = [&](ScriptId) {
    if (once) return;
    once = true;
    app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::DBus);
    app.RequestPresentationMode(ModeRequest::Toggle, RequestSource::DBus);
    // The presentation ends while the switch on still runs.
    watcher.End(1);
    timers.Advance(1s);
  };
  platform.debugLog.lines.clear();
  Run("A+ 1s on");
  // Only the switch on is the switch's own; its pending switch off never logs.
  EXPECT_EQ(Switches(), "on");
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{"Presentation mode: activate from the automatic switch", "1",
                                      kOnLine, "Presentation mode: toggle from D-Bus", "1",
                                      "Presentation mode: toggle from D-Bus", "1"}));
  // Even after five more seconds the mode stays on, as the user last left it.
  Run("5s on");
}

TEST_F(AutoPresentationSwitchTest, PresentationsThatEndWhileItSwitchesOnSwitchItOffAfter) {
  Open(true);
  bool once = false;
  // The presentation ends and its hold passes while the first action of the switch on still runs;
  // the switch off must follow once the switch on is done, leaving the mode off.
  platform.scriptEngine.onRun = [&](ScriptId) {
    if (once) return;
    once = true;
    watcher.End(1);
    timers.Advance(1s);
  };
  Run("A+ 1s off");
  EXPECT_EQ(Switches(), "on off");
}

TEST_F(AutoPresentationSwitchTest, AFailedSwitchOnLeavesTheModeToTheUser) {
  Open(true);
  // Every action throws, so the switch on fails partway.
  platform.scriptEngine.onRun = [](ScriptId) { throw std::runtime_error("the desktop went away"); };
  watcher.Start(1);
  // The exception leaves through the timer that ran the switch on.
  EXPECT_THROW(timers.Advance(1s), std::runtime_error);
  platform.scriptEngine.onRun = nullptr;
  // The mode stays on after the failure, yet the end of A does not switch it off: the mode is the
  // user's until their menu switches it off, after which B switches it on and off again.
  Run("on A- 1s on menu off B+ 1s on B- 1s off");
  EXPECT_EQ(Switches(), "on on off");
}

TEST_F(AutoPresentationSwitchTest, WatchesFromItsStartAndLetsGoAtItsEnd) {
  Open(true, true);
  // One receiver was given to the presentation watcher, and one to the share watcher since the box
  // is set.
  ASSERT_EQ(watcher.receivers.size(), 1U);
  EXPECT_NE(watcher.receiver, nullptr);
  EXPECT_NE(shares.receiver, nullptr);
  watcher.Start(1);
  shares.Start(1);
  autoSwitch.reset();
  // Destroying the switch hands both watchers a null receiver and cancels its timers, though
  // presentation 1 and share 1 were still going on.
  EXPECT_EQ(watcher.receiver, nullptr);
  EXPECT_EQ(shares.receiver, nullptr);
  EXPECT_EQ(timers.Waiting(), 0U);
  // The application's switches and saves no longer reach it (the sanitizer build sees any that
  // would).
  Run("menu on menu off");
  SetShareOption(false);
  // The last receiver given to the share watcher is null, so this save gave it no new receiver.
  EXPECT_EQ(shares.receivers.back(), nullptr);
}

// A share watcher connects to the desktop's PipeWire: with the box unset it is given nothing.
TEST_F(AutoPresentationSwitchTest, SharesAreWatchedOnlyWhileTheBoxIsSet) {
  Open(true);
  // With the box unset the share watcher is never given any receiver, not even a null one.
  EXPECT_TRUE(shares.receivers.empty());
  SetShareOption(true);
  ASSERT_EQ(shares.receivers.size(), 1U);
  EXPECT_NE(shares.receiver, nullptr);
  // A save that leaves the box as it was changes nothing.
  app.SavePreferences();
  SetShareOption(true);
  EXPECT_EQ(shares.receivers.size(), 1U);
  SetShareOption(false);
  // Unsetting the box gives it a second receiver, a null one, which lets go of the shares.
  EXPECT_EQ(shares.receivers.size(), 2U);
  EXPECT_EQ(shares.receiver, nullptr);
  // The box set by hand in the file counts from the next save, which takes the edit in.
  platform.files.files[Fakes::FakePlatform::kPreferencesFile] =
      R"({"AutoPresentationMode":true,"AutoPresentationModeWhenSharing":true})";
  // The save takes the hand-edited file in, and since the box is now set the share watcher has a
  // receiver again.
  app.SavePreferences();
  EXPECT_NE(shares.receiver, nullptr);
}

// Hiding the other applications would hide what is shared; the rest follows the options.
TEST_F(AutoPresentationSwitchTest, AShareHidesNoApplicationsAndTheLogSaysWhy) {
  Open(false, true);
  platform.debugLog.lines.clear();
  // Only the share option is set, so the log lines name the share as the reason.
  Run("S+ 1s on S- 1s off");
  EXPECT_EQ(platform.debugLog.lines,
            (std::vector<std::string>{
                "Presentation mode: activate from the automatic switch, as the screen is shared",
                "1", kShareOnLine,
                "Presentation mode: deactivate from the automatic switch, as the screen is shared",
                "1", kShareOffLine}));
  // A share runs notifications and icons on and off but never the apps action.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"notifications on", "icons on",
                                                 "notifications off", "icons off"}));
  EXPECT_EQ(platform.screenKeeper.calls, (std::vector<std::string>{"keep on", "release"}));

  // The user's switch off of a share's mode shows nothing again either; their own switch hides.
  platform.scriptEngine.runs.clear();
  // Switching off a share's mode runs only the two actions it ran; the user's own switch on runs
  // all three, apps included, and its switch off undoes all three.
  Run("S+ 1s on menu off menu on menu off");
  EXPECT_EQ(Actions(),
            (std::vector<std::string>{"notifications on", "icons on", "notifications off",
                                      "icons off", "notifications on", "icons on", "apps on",
                                      "notifications off", "icons off", "apps off"}));
}

}  // namespace
