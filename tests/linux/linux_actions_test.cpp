/*
 * Runs the Linux presentation actions against a live desktop session and checks both each action's
 * effect and its undoing: gsettings keys read back through dconf, xfconf properties, a fake
 * notification server's inhibit calls, and X11 windows minimised and shown again. A second group
 * drives the restore journal. An engine destroyed without switching off stands for a killed run,
 * and a fresh RestoreJournal over the same file, handed to a new engine, must put the settings
 * back through RestoreLeftovers while keeping values the user changed meanwhile. Broken or
 * unwritable journal files, a reused window id and a separate process killed at a random moment
 * cover the failure paths. All helpers share the one session from TheSession, so tests that depend
 * on starting values reset them first.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "app/presentation_windows.h"
#include "desktop/desktop_session.h"
#include "linux/fake_notification_server.h"
#include "linux/linux_session.h"
#include "linux/presentation_settings.h"
#include "linux/session_environment.h"
#include "linux/test_journal.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "sessions/session_bus_client.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

using Platform::PresentationAction;

// Every helper goes through this one shared session, so a value one test leaves behind is seen by
// the next; that is why cases reset their keys first and some reset again at the end.
const Support::LinuxSession& Session() {
  return Support::TheSession();
}

// Gives the effective value, which falls back to the schema default when the user has none;
// UserValue reads only what was written, and the tests need both to tell the two apart.
std::string Get(const std::string& schema, const std::string& key) {
  return Session().Output({"gsettings", "get", schema, key});
}
// The user's own value, or "" when the key has none.
std::string UserValue(const std::string& path) {
  return Session().Output({"dconf", "read", path});
}

// One key that an action touches. Before the run, before is written, or the key is left at its
// default when before is empty. While the action is on, whileOn is the effective value expected.
// After switching off, the user's value must equal before again.
struct GSettingsCase {
  const char* name;
  PresentationAction action;
  std::string schema;
  std::string key;
  // The dconf path of the same key, read through UserValue to check the user's own value rather
  // than the default.
  std::string path;
  std::string before;  // the user's value, "" for none
  std::string whileOn;
};

// Makes gtest print a case by its name field instead of dumping the struct's bytes.
void PrintTo(const GSettingsCase& test, std::ostream* out) {
  *out << test.name;
}

class GSettingsActionTest : public ::testing::TestWithParam<GSettingsCase> {};

TEST_P(GSettingsActionTest, OnChangesTheKeyAndOffPutsBackExactlyWhatWasThere) {
  const GSettingsCase& c = GetParam();
  // Reset first so the key starts with no user value; set runs only when before is given, so an
  // empty before really means no value, as in GnomeBannersNoUserValue.
  Session().Output({"gsettings", "reset", c.schema, c.key});
  if (!c.before.empty()) Session().Output({"gsettings", "set", c.schema, c.key, c.before});
  // Stops here if the starting value did not land, since the check after switching off compares
  // against the same value.
  ASSERT_EQ(UserValue(c.path), c.before);

  Support::TestJournal journal;

  // No X connection is passed, because these actions work on settings, not windows.
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({c.action, true}, "");
  // The effective value is compared: for GnomeBannersAlreadyFalse the value is false before and
  // while on, yet off must still leave the user's own false in place.
  EXPECT_EQ(Get(c.schema, c.key), c.whileOn);
  engine.Run({c.action, false}, "");
  // Checked on the user value, so writing the default back where there was none, or resetting a
  // value the user had set, fails the test.
  EXPECT_EQ(UserValue(c.path), c.before);
}

// The disabled-extensions case shows a list key: on appends one entry to the user's list, giving
// two entries, and off must bring back the list holding only the user's entry.
INSTANTIATE_TEST_SUITE_P(
    Keys, GSettingsActionTest,
    ::testing::Values(
        GSettingsCase{"GnomeBannersNoUserValue", PresentationAction::DisableNotifications,
                      "org.gnome.desktop.notifications", "show-banners",
                      "/org/gnome/desktop/notifications/show-banners", "", "false"},
        GSettingsCase{"GnomeBannersAlreadyFalse", PresentationAction::DisableNotifications,
                      "org.gnome.desktop.notifications", "show-banners",
                      "/org/gnome/desktop/notifications/show-banners", "false", "false"},
        GSettingsCase{"GnomeBannersSetTrue", PresentationAction::DisableNotifications,
                      "org.gnome.desktop.notifications", "show-banners",
                      "/org/gnome/desktop/notifications/show-banners", "true", "false"},
        GSettingsCase{"CinnamonNotifications", PresentationAction::DisableNotifications,
                      "org.cinnamon.desktop.notifications", "display-notifications",
                      "/org/cinnamon/desktop/notifications/display-notifications", "", "false"},
        GSettingsCase{"MateDoNotDisturb", PresentationAction::DisableNotifications,
                      "org.mate.NotificationDaemon", "do-not-disturb",
                      "/org/mate/notification-daemon/do-not-disturb", "", "true"},
        GSettingsCase{"GnomeDesktopIconsExtension", PresentationAction::HideDesktopIcons,
                      "org.gnome.shell", "disabled-extensions",
                      "/org/gnome/shell/disabled-extensions", "['apps@example.org']",
                      "['apps@example.org', 'ding@rastersoft.com']"},
        GSettingsCase{"NemoDesktop", PresentationAction::HideDesktopIcons, "org.nemo.desktop",
                      "desktop-layout", "/org/nemo/desktop/desktop-layout", "", "'false::false'"},
        GSettingsCase{"MateDesktopIcons", PresentationAction::HideDesktopIcons,
                      "org.mate.background", "show-desktop-icons",
                      "/org/mate/desktop/background/show-desktop-icons", "true", "false"}),
    [](const auto& info) { return std::string(info.param.name); });

// No On ran before this Off, so Off must write nothing: the user's false stays, and the reset at
// the end leaves the key clean for later tests.
TEST(LinuxActionsTest, OffWithNothingRememberedChangesNothing) {
  Session().Output(
      {"gsettings", "set", "org.gnome.desktop.notifications", "show-banners", "false"});
  Support::TestJournal journal;
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({PresentationAction::DisableNotifications, false}, "");
  EXPECT_EQ(UserValue("/org/gnome/desktop/notifications/show-banners"), "false");
  Session().Output({"gsettings", "reset", "org.gnome.desktop.notifications", "show-banners"});
}

// Output of xfconf-query for one property; for a property that does not exist, the cases expect
// "(failed)".
std::string Xfconf(const std::string& channel, const std::string& property) {
  return Session().Output({"xfconf-query", "-c", channel, "-p", property});
}

// One xfconf property an action touches; type is used only when before creates the property, and
// an empty before means the property must be absent both before on and after off.
struct XfconfCase {
  const char* name;
  PresentationAction action;
  std::string channel;
  std::string property;
  std::string type;
  std::string before;  // "" for no property
  std::string whileOn;
};

void PrintTo(const XfconfCase& test, std::ostream* out) {
  *out << test.name;
}

class XfconfActionTest : public ::testing::TestWithParam<XfconfCase> {};

TEST_P(XfconfActionTest, OnSetsThePropertyAndOffRestoresOrRemovesIt) {
  const XfconfCase& c = GetParam();
  // Starts the settings daemon, as an Xfce session has it running, and sets the state before.
  Session().Output(
      {"xfconf-query", "-c", c.channel, "-p", "/plovix-test", "-n", "-t", "bool", "-s", "true"});
  // Removes the property so every case starts without it; it is then created only when before is
  // given.
  Session().Output({"xfconf-query", "-c", c.channel, "-p", c.property, "-r"});
  if (!c.before.empty()) {
    Session().Output(
        {"xfconf-query", "-c", c.channel, "-p", c.property, "-n", "-t", c.type, "-s", c.before});
  }
  // An absent property reads as "(failed)", so DoNotDisturbAbsent expects that both before on and
  // after off: off must remove what on created.
  ASSERT_EQ(Xfconf(c.channel, c.property), c.before.empty() ? "(failed)" : c.before);

  Support::TestJournal journal;

  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({c.action, true}, "");
  EXPECT_EQ(Xfconf(c.channel, c.property), c.whileOn);
  engine.Run({c.action, false}, "");
  EXPECT_EQ(Xfconf(c.channel, c.property), c.before.empty() ? "(failed)" : c.before);
}

// DesktopIconStyle as a worked case: style 2 before, 0 while on, and 2 again after off.
INSTANTIATE_TEST_SUITE_P(
    Properties, XfconfActionTest,
    ::testing::Values(XfconfCase{"DoNotDisturbAbsent", PresentationAction::DisableNotifications,
                                 "xfce4-notifyd", "/do-not-disturb", "bool", "", "true"},
                      XfconfCase{"DoNotDisturbFalse", PresentationAction::DisableNotifications,
                                 "xfce4-notifyd", "/do-not-disturb", "bool", "false", "true"},
                      XfconfCase{"DesktopIconStyle", PresentationAction::HideDesktopIcons,
                                 "xfce4-desktop", "/desktop-icons/style", "int", "2", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake server hands out a cookie for Inhibit, and off must pass that same cookie back; 42 in
// the expected calls is that cookie.
TEST(LinuxActionsTest, AnInhibitingServerIsAskedAndReleasedWithItsCookie) {
  Support::FakeNotificationServer server(/*inhibitions=*/true);
  Support::TestJournal journal;
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({PresentationAction::DisableNotifications, true}, "");
  // Only the Inhibit call is seen while on, with the application name and the reason as its
  // arguments.
  EXPECT_EQ(server.Calls(), std::vector<std::string>{"Inhibit plovix / Presentation mode"});
  engine.Run({PresentationAction::DisableNotifications, false}, "");
  EXPECT_EQ(server.Calls(),
            (std::vector<std::string>{"Inhibit plovix / Presentation mode", "UnInhibit 42"}));
}

// The server delays its answer by two seconds, so off runs before the cookie is known; the release
// must still be sent once the answer arrives.
TEST(LinuxActionsTest, AServerThatAnswersLateHasItsInhibitionReleasedWhenTheAnswerComes) {
  Support::FakeNotificationServer server(/*inhibitions=*/true, std::chrono::seconds(2));
  Support::TestJournal journal;
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({PresentationAction::DisableNotifications, true}, "");
  engine.Run({PresentationAction::DisableNotifications, false}, "");
  // Plovix takes the late answer from GLib's default main context, which Qt's event loop goes
  // round; the test goes round it while it waits.
  EXPECT_TRUE(Desktop::WaitUntil([&] {
    // Dispatches every pending GLib event without blocking, so the late reply's callback can run
    // inside this wait.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return server.Calls() ==
           std::vector<std::string>{"Inhibit plovix / Presentation mode", "UnInhibit 42"};
  })) << ::testing::PrintToString(server.Calls());
}

// With inhibitions false the server offers no inhibit support, and it must receive no call at all,
// on or off.
TEST(LinuxActionsTest, AServerWithoutInhibitionsIsLeftAlone) {
  Support::FakeNotificationServer server(/*inhibitions=*/false);
  Support::TestJournal journal;
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({PresentationAction::DisableNotifications, true}, "");
  engine.Run({PresentationAction::DisableNotifications, false}, "");
  EXPECT_TRUE(server.Calls().empty());
}

// Three windows are shown and one is minimised first. On must minimise only editor and browser,
// leaving the slide window shown. Off must show those two again and leave mail minimised, as the
// user had it.
TEST(LinuxActionsTest, OtherWindowsAreMinimisedAndExactlyThoseComeBack) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  const xcb_window_t editor = windows.Create("editor");
  const xcb_window_t browser = windows.Create("browser");
  const xcb_window_t minimised = windows.Create("mail");
  // The only window the test expects to stay shown while the action is on.
  const xcb_window_t slides = windows.Create("libreoffice-impress");
  // Every window shown by the window manager first: it may ignore a request for a window it is
  // still taking on.
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    for (const xcb_window_t window : {editor, browser, minimised, slides}) {
      // State 1 is what a shown window reports here; 3 is the state that Minimise brings, as the
      // wait below shows.
      if (!windows.Managed(window) || windows.State(window) != 1) return false;
    }
    return true;
  }));
  // Minimised before the engine runs, so it is not one of the windows the engine changed, and the
  // test checks it stays minimised after off.
  windows.Minimise(minimised);
  ASSERT_TRUE(Desktop::WaitUntil([&] { return windows.State(minimised) == 3; }));

  Support::TestJournal journal;

  // The X connection and JudgeWindow are passed here, unlike in the settings tests, because this
  // action works on windows.
  LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log, JudgeWindow);
  engine.Run({PresentationAction::HideActiveApps, true}, "");
  EXPECT_TRUE(Desktop::WaitUntil(
      [&] { return windows.State(editor) == 3 && windows.State(browser) == 3; }));
  EXPECT_EQ(windows.State(slides), 1U);
  // Already minimised before on, it must not be counted among the windows the engine minimised.
  EXPECT_EQ(windows.State(minimised), 3U);

  engine.Run({PresentationAction::HideActiveApps, false}, "");
  EXPECT_TRUE(Desktop::WaitUntil(
      [&] { return windows.State(editor) == 1 && windows.State(browser) == 1; }));
  EXPECT_EQ(windows.State(minimised), 3U);
  EXPECT_EQ(windows.State(slides), 1U);
}

// A presentation program's full-screen window is told apart by the table of presentation windows:
// Impress's slide show has the product's class, which says nothing by itself.
TEST(LinuxActionsTest, FullScreenPresentationWindowsStayOnTheScreen) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  // The last field marks a full-screen window. Three windows are full screen and one is not. The
  // slide show and the viewer's presentation must stay shown, while the full-screen video and the
  // windowed reader are minimised.
  const xcb_window_t show =
      windows.CreateDescribed({"libreoffice", "LibreOffice 7.4", "Presenting: talk", "", true});
  const xcb_window_t okular =
      windows.CreateDescribed({"okular", "okular", "talk.pdf \xe2\x80\x93 Presentation", "", true});
  const xcb_window_t film = windows.CreateDescribed({"mpv", "mpv", "film.mp4 - mpv", "", true});
  // A presentation program's window that is not full screen is no presentation.
  const xcb_window_t reader = windows.CreateDescribed({"evince", "Evince", "talk.pdf", "", false});
  // Same wait as in the test above: all four windows managed and shown before the engine looks at
  // them.
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    for (const xcb_window_t window : {show, okular, film, reader}) {
      if (!windows.Managed(window) || windows.State(window) != 1) return false;
    }
    return true;
  }));

  Support::TestJournal journal;
  LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log, JudgeWindow);
  engine.Run({PresentationAction::HideActiveApps, true}, "");
  // Waits only on the two windows that must go; the two that stay are checked once that has
  // happened.
  EXPECT_TRUE(
      Desktop::WaitUntil([&] { return windows.State(film) == 3 && windows.State(reader) == 3; }));
  EXPECT_EQ(windows.State(show), 1U);
  EXPECT_EQ(windows.State(okular), 1U);

  engine.Run({PresentationAction::HideActiveApps, false}, "");
  EXPECT_TRUE(
      Desktop::WaitUntil([&] { return windows.State(film) == 1 && windows.State(reader) == 1; }));
}

// The restore journal against the real components. An engine that goes away without Restore is a
// Plovix that was killed: only its journal file is left for the next start.
using Support::kBanners;
using Support::kExtensions;
using Support::kMateDnd;

// Puts every key the journal tests use back to its starting state, which DesktopState then reads
// as kSettingsAtStart.
void ResetDesktop() {
  Support::ResetPresentationSettings(Session());
}
std::string DesktopState() {
  return Support::PresentationSettings(Session());
}

// Switches both setting-based actions together, so one journal gets entries for notifications and
// for desktop icons.
void SwitchAll(LinuxScriptEngine& engine, bool on) {
  engine.Run({PresentationAction::DisableNotifications, on}, "");
  engine.Run({PresentationAction::HideDesktopIcons, on}, "");
}

struct JournalCase {
  const char* name;
  // What the user does while presentation mode is on.
  std::function<void()> meanwhile;
  // The full DesktopState expected after meanwhile has run and the next start has restored.
  std::string afterRestart;
};

void PrintTo(const JournalCase& test, std::ostream* out) {
  *out << test.name;
}

class RestoreJournalTest : public ::testing::TestWithParam<JournalCase> {};

TEST_P(RestoreJournalTest, AKilledPresentationIsPutBackAtTheNextStartKeepingTheUsersChanges) {
  ResetDesktop();
  const std::string before = DesktopState();
  ASSERT_EQ(before, Support::kSettingsAtStart);
  Support::TestJournal journal;
  {
    // Destroyed at the closing brace without switching off, standing for a killed run: the
    // settings stay changed and the journal file stays behind.
    LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
    SwitchAll(engine, true);
  }
  // Shows that on really took effect and was written down before the user's changes are made.
  ASSERT_NE(DesktopState(), before);
  ASSERT_TRUE(std::filesystem::exists(journal.File()));
  GetParam().meanwhile();

  // A new journal over the same file, as a fresh start would open it, handed to a second engine.
  Platform::Linux::RestoreJournal next(journal.files, journal.File(), journal.log);
  LinuxScriptEngine restarted(nullptr, next, journal.log);
  // Restores from the file, removes it and logs exactly one line; a value the user changed
  // meanwhile wins over what the journal saved.
  restarted.RestoreLeftovers();
  EXPECT_EQ(DesktopState(), GetParam().afterRestart);
  EXPECT_FALSE(std::filesystem::exists(journal.File()));
  EXPECT_EQ(journal.log.lines,
            std::vector<std::string>{"Restored the desktop settings of an earlier presentation."});

  // Switching the mode on and off afterwards changes nothing of the restored state.
  SwitchAll(restarted, true);
  // A second round of on and off in the restarted engine must end at afterRestart, not at the
  // state from before the killed run.
  SwitchAll(restarted, false);
  EXPECT_EQ(DesktopState(), GetParam().afterRestart);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreJournalTest,
    ::testing::Values(
        JournalCase{"EverySettingBack", [] {}, Support::kSettingsAtStart},
        JournalCase{"TheUsersOwnValueStays",
                    [] {
                      // Banners set to true and icon style 1 while on: both stay after restore,
                      // instead of the saved default and style 2.
                      Session().Output({"dconf", "write", kBanners, "true"});
                      Session().Output({"xfconf-query", "-c", "xfce4-desktop", "-p",
                                        "/desktop-icons/style", "-s", "1"});
                    },
                    "banners true | mate  | extensions ['apps@example.org'] | xfce dnd (failed) | "
                    "xfce icons 1"},
        JournalCase{"AnotherDisabledExtensionStays",
                    [] {
                      // The user adds a third extension while on; restore removes only the entry
                      // the action added, leaving the user's two.
                      Session().Output(
                          {"dconf", "write", kExtensions,
                           "['apps@example.org', 'ding@rastersoft.com', 'mail@example.org']"});
                    },
                    "banners  | mate  | extensions ['apps@example.org', 'mail@example.org'] | xfce "
                    "dnd (failed) | xfce icons 2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenJournalCase {
  const char* name;
  // Written to the journal file exactly as it stands, before the start.
  std::string text;
};

void PrintTo(const BrokenJournalCase& test, std::ostream* out) {
  *out << test.name;
}

class BrokenJournalTest : public ::testing::TestWithParam<BrokenJournalCase> {};

TEST_P(BrokenJournalTest, IsSetAsideAndLoggedAndTheStartGoesOn) {
  ResetDesktop();
  // A user value the journal does not explain, which must survive the broken journal.
  Session().Output({"dconf", "write", kBanners, "false"});
  Support::TestJournal journal;
  std::filesystem::create_directories(journal.File().parent_path());
  Support::WriteFile(journal.File(), GetParam().text);

  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.RestoreLeftovers();
  // The unreadable file is kept byte for byte beside the journal with a .bad suffix, and the
  // journal file itself is gone.
  EXPECT_EQ(Support::ReadFile(journal.File().string() + ".bad"), GetParam().text);
  EXPECT_FALSE(std::filesystem::exists(journal.File()));
  ASSERT_EQ(journal.log.lines.size(), 1U);
  // One log line that mentions the restore journal; the rest of its wording is left free.
  EXPECT_NE(journal.log.lines[0].find("restore journal"), std::string::npos);
  // The user's own values are never touched by a journal that cannot be trusted.
  EXPECT_EQ(UserValue(kBanners), "false");
  Session().Output({"dconf", "reset", kBanners});
}

// The cases cover text that is not JSON, JSON cut short, an empty file, and valid JSON with no
// entries object.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenJournalTest,
    ::testing::Values(BrokenJournalCase{"Garbage", "not a journal"},
                      BrokenJournalCase{"Truncated", "{\"entries\": {\"gsettings org.gno"},
                      BrokenJournalCase{"Empty", ""}, BrokenJournalCase{"NoEntries", "[1, 2]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The journal's folder cannot be created because a plain file holds its name; the switches must
// still take effect and be undone from what the engine holds in memory, with the failure logged.
TEST(RestoreJournalTest, AJournalThatCannotBeWrittenStillRestoresFromMemory) {
  ResetDesktop();
  Support::TestJournal journal;
  // A file where the journal's folder would be.
  std::filesystem::create_directories(journal.File().parent_path().parent_path());
  Support::WriteFile(journal.File().parent_path(), "in the way");
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  SwitchAll(engine, true);
  // On took effect even though the journal write failed.
  EXPECT_EQ(UserValue(kBanners), "false");
  SwitchAll(engine, false);
  EXPECT_EQ(DesktopState(), Support::kSettingsAtStart);
  ASSERT_FALSE(journal.log.lines.empty());
  EXPECT_NE(journal.log.lines[0].find("Could not write the restore journal"), std::string::npos);
  // Said once each time presentation mode goes on, however many changes it writes.
  const auto said = [&] {
    return std::count_if(journal.log.lines.begin(), journal.log.lines.end(), [](const auto& line) {
      return line.find("Could not write the restore journal") != std::string::npos;
    });
  };
  // Two actions write several changes in the first round, yet one line is logged; a second round
  // of on adds exactly one more.
  EXPECT_EQ(said(), 1);
  SwitchAll(engine, true);
  SwitchAll(engine, false);
  EXPECT_EQ(said(), 2);
  EXPECT_EQ(DesktopState(), Support::kSettingsAtStart);
}

// After a kill, the journal's browser id is made to point at a different, unmapped window. Restore
// must show the editor again but leave that window unmapped and unmanaged.
TEST(RestoreJournalTest, OnlyTheSameClientsMinimisedWindowsComeBack) {
  Desktop::DesktopSession desktop;
  Support::X11TestWindows windows(desktop.Display());
  const xcb_window_t editor = windows.Create("editor");
  const xcb_window_t browser = windows.Create("browser");
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    return windows.Managed(editor) && windows.Managed(browser) && windows.State(editor) == 1 &&
           windows.State(browser) == 1;
  }));
  Support::TestJournal journal;
  {
    // Destroyed without off, so both windows stay minimised and the journal keeps their ids.
    LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log);
    engine.Run({PresentationAction::HideActiveApps, true}, "");
  }
  ASSERT_TRUE(Desktop::WaitUntil(
      [&] { return windows.State(editor) == 3 && windows.State(browser) == 3; }));

  // The browser's client quits; another client's never-shown window takes over its id in the
  // journal, as a reused id would.
  const xcb_window_t stranger = windows.Create("stranger", /*mapped=*/false);
  std::string text = Support::ReadFile(journal.File());
  const std::string browserId = std::to_string(browser);
  ASSERT_NE(text.find(browserId), std::string::npos);
  // Only the first occurrence of the browser's id in the journal text is replaced.
  text.replace(text.find(browserId), browserId.size(), std::to_string(stranger));
  Support::WriteFile(journal.File(), text);

  Platform::Linux::RestoreJournal next(journal.files, journal.File(), journal.log);
  LinuxScriptEngine restarted(windows.Connection(), next, journal.log);
  restarted.RestoreLeftovers();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return windows.State(editor) == 1; }));
  // State 0 and not managed: restore did not map the stranger.
  EXPECT_EQ(windows.State(stranger), 0U);
  EXPECT_FALSE(windows.Managed(stranger));
  EXPECT_FALSE(std::filesystem::exists(journal.File()));
}

// What a killed run had sent before it died still arrives, and a user's next start comes after
// that: once its connections are gone from the bus, dconf's writer and xfconfd have everything it
// sent when they answer a later call.
void WaitForWhatItSent(pid_t killed) {
  // Connects to the session bus named by the same variable the session sets, to watch for the
  // killed process's connections.
  const Sessions::SessionBusClient bus(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_TRUE(Desktop::WaitUntil([&] { return !bus.HasConnectionOf(killed); }));
  constexpr const char* kCallAfter = "/org/plovix/tests/call-after";
  // A dconf write is a later call to its writer; "(failed)" would mean it did not answer. The key
  // is reset at once so it does not stay behind.
  ASSERT_NE(Session().Output({"dconf", "write", kCallAfter, "true"}), "(failed)");
  Session().Output({"dconf", "reset", kCallAfter});
  // A read from xfconfd is the matching later call on that side.
  ASSERT_NE(Session().Output({"xfconf-query", "-c", "xfce4-desktop", "-p", "/plovix-test"}),
            "(failed)");
}

// Killed at random moments while switching, journal writes included: whatever the moment, the
// journal is whole and the next start puts every setting back as the user had it.
TEST(RestoreJournalTest, AKillAtAnyMomentOfASwitchIsUndoneAtTheNextStart) {
  // Seeded from the device on each run, so kill moments differ between runs; the round number in
  // each message names a failing round but not its moment.
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 25; ++round) {
    ResetDesktop();
    Support::TestJournal journal;
    // The loop process creates this file once it is switching, so the kill falls while it switches
    // and not during its start-up.
    const std::filesystem::path ready = journal.folder.Path() / "switching";
    {
      // A separate program is given the journal path and the ready path, and runs with the
      // session's environment so that it reaches the same bus and settings.
      Desktop::Process loop({PLOVIX_PRESENTATION_LOOP, journal.File().string(), ready.string()},
                            Session().Environment());
      ASSERT_TRUE(Desktop::WaitUntil([&] { return std::filesystem::exists(ready); }));
      // The moment of the kill.
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
      // SIGKILL cannot be caught, so none of the process's own cleanup runs, just as with a real
      // kill.
      loop.Signal(SIGKILL);
      // Allows up to ten seconds for the process to end; WaitFor gives no value if it has not.
      ASSERT_TRUE(loop.WaitFor(std::chrono::seconds(10)).has_value());
      // Waits until everything the killed run sent has landed; otherwise the restore could race
      // its last writes.
      WaitForWhatItSent(loop.Pid());
    }
    RestoreJournal next(journal.files, journal.File(), journal.log);
    LinuxScriptEngine restarted(nullptr, next, journal.log);
    restarted.RestoreLeftovers();
    EXPECT_EQ(DesktopState(), Support::kSettingsAtStart) << "round " << round;
    // A kill during a journal write must never leave a file that gets set aside as broken.
    EXPECT_FALSE(std::filesystem::exists(journal.File().string() + ".bad")) << "round " << round;
    EXPECT_FALSE(std::filesystem::exists(journal.File())) << "round " << round;
  }
}

}  // namespace
}  // namespace Platform::Linux
