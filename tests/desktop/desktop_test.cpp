#include <gtest/gtest.h>

#include "support/default_preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "linux/x11_test_windows.h"
#include "sessions/session_bus_client.h"
#include "sessions/status_notifier_menu.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { plovix.Start(); }

  void TearDown() override { KeepScreenshotOnFailure(session); }

  std::string PreferencesText() const {
    return fs::exists(session.PreferencesFile()) ? Support::ReadFile(session.PreferencesFile())
                                                 : "(none)";
  }

  DesktopSession session;
  PlovixUnderTest plovix{session};
};

// The menu as Plovix exports it over D-Bus: the Qt menu that the tray shows, entry by entry. The
// item's name may come on the bus a moment after the icon is in the tray.
std::optional<Sessions::StatusNotifierMenu> ExportedMenu(const Sessions::SessionBusClient& bus,
                                                         PlovixUnderTest& plovix) {
  std::optional<Sessions::StatusNotifierMenu> menu;
  WaitUntil([&] {
    menu = Sessions::StatusNotifierMenu::Of(
        bus, "org.kde.StatusNotifierItem-" + std::to_string(plovix.Process_().Pid()) + "-1");
    return menu.has_value();
  });
  return menu;
}

// Every file in the home folder by its relative path, but the test's log of Plovix's standard
// error and the window manager's log.
std::vector<std::string> FilesInHome(const DesktopSession& session) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(session.Home())) {
    const std::string path = fs::relative(entry.path(), session.Home()).string();
    if (entry.is_directory() || path == "plovix.log" || path == ".cache/openbox/openbox.log") {
      continue;
    }
    files.push_back(path);
  }
  return files;
}

TEST_F(DesktopTest, StartsWithTheMenuOfNineEntriesAndWritesNoFile) {
  plovix.OpenMenu();
  const Sessions::SessionBusClient bus(session.BusAddress());
  const auto menu = ExportedMenu(bus, plovix);
  ASSERT_TRUE(menu.has_value());
  EXPECT_EQ(Sessions::Describe(menu->Entries()),
            "Presentation Mode: Off (disabled)\n"
            "Activate Presentation Mode\n"
            "---\n"
            "Hide Desktop Icons (disabled) [x]\n"
            "Disable Notifications (disabled) [x]\n"
            "Hide Active Apps (disabled) [x]\n"
            "---\n"
            "Settings ...\n"
            "Exit\n");
  EXPECT_EQ(FilesInHome(session), std::vector<std::string>{});
  EXPECT_TRUE(plovix.LogLines().empty());
}

TEST_F(DesktopTest, AThousandClicksInOneGroupSwitchOnceAndTheMenuStillAnswers) {
  const Sessions::SessionBusClient bus(session.BusAddress());
  const auto menu = ExportedMenu(bus, plovix);
  ASSERT_TRUE(menu.has_value());
  GVariantBuilder events;
  g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
  for (int i = 0; i < 1000; ++i) {
    g_variant_builder_add(&events, "(isvu)", 2, "clicked", g_variant_new_int32(0), 0U);
  }
  EXPECT_TRUE(bus.Call(menu->Service(), "/MenuBar", "com.canonical.dbusmenu", "EventGroup",
                       g_variant_new("(@a(isvu))", g_variant_builder_end(&events)),
                       G_VARIANT_TYPE("(ai)")));
  EXPECT_TRUE(plovix.WaitForLogLines({"You chose menu item number 1", "1"}));
  EXPECT_EQ(menu->Entries().at(0).label, "Presentation Mode: On");

  menu->Choose("Deactivate Presentation Mode");
  EXPECT_TRUE(WaitUntil([&] { return menu->Entries().at(0).label == "Presentation Mode: Off"; }));
  EXPECT_EQ(plovix.LogLines(), (std::vector<std::string>{"You chose menu item number 1", "1",
                                                         "You chose menu item number 1", "1"}));
}

TEST_F(DesktopTest, ActivatingLogsTheChoiceAndDisablesSettings) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(plovix.WaitForLogLines({"You chose menu item number 1", "1"}));

  // With Settings disabled, the second entry that can be chosen is Exit.
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  const auto ending = plovix.Process_().WaitFor(seconds(10));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  EXPECT_TRUE(plovix.WaitForLogLines({"You chose menu item number 6", "6"}));
  EXPECT_FALSE(plovix.SettingsWindow().has_value());
}

TEST_F(DesktopTest, SettingsOpensOneWindowWhoseBoxesSaveAtOnce) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  ASSERT_TRUE(WaitUntil([&] { return plovix.SettingsWindow().has_value(); }));
  const XWindow window = *plovix.SettingsWindow();
  EXPECT_EQ(window.width, 339);
  EXPECT_EQ(window.height, 403);
  // The window manager cannot resize it: its smallest and largest size are its size.
  const std::string hints = session.Tool({"xprop", "-id", window.id, "WM_NORMAL_HINTS"});
  EXPECT_NE(hints.find("minimum size: 339 by 403"), std::string::npos) << hints;
  EXPECT_NE(hints.find("maximum size: 339 by 403"), std::string::npos) << hints;
  EXPECT_TRUE(plovix.WaitForLogLines({"You chose menu item number 5", "5"}));

  // Settings again shows the same window.
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  ASSERT_TRUE(plovix.WaitForLogLines(
      {"You chose menu item number 5", "5", "You chose menu item number 5", "5"}));
  int settingsWindows = 0;
  for (const auto& each : session.ViewableWindows("Plovix"))
    settingsWindows += each.name == "Plovix Settings";
  EXPECT_EQ(settingsWindows, 1);

  // The menu as it looks before the change, twice, to know that only the change alters it.
  auto menuSignature = [&] {
    const XWindow menu = plovix.OpenMenu();
    const fs::path file = session.Home() / "menu.png";
    session.ScreenshotOf(menu, file);
    session.Keys({"Escape"});
    WaitUntil([&] { return !plovix.MenuIsOpen(); });
    return session.Tool({"identify", "-format", "%#", file.string()});
  };
  const std::string before = menuSignature();
  EXPECT_EQ(menuSignature(), before);

  // "Disable Notifications" sits at 20, 84 in the window, 200 x 20.
  session.ClickIn(window, 30, 94);
  EXPECT_TRUE(WaitUntil([&] {
    return PreferencesText().find("\"DisableNotifications\":false") != std::string::npos;
  })) << PreferencesText();
  EXPECT_NE(menuSignature(), before);

  // Close at 239, 363, 80 x 20.
  session.ClickIn(window, 279, 373);
  EXPECT_TRUE(WaitUntil([&] { return !plovix.SettingsWindow().has_value(); }));
  EXPECT_TRUE(plovix.Process_().Running());
}

// Only a close button: the window manager offers neither minimising, maximising nor resizing,
// and openbox keeps the window on the screen when a client asks to minimise it. Settings brings
// it back after "show desktop".
TEST_F(DesktopTest, TheSettingsWindowOffersOnlyClosing) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  std::optional<XWindow> window;
  ASSERT_TRUE(WaitUntil([&] { return (window = plovix.SettingsWindow()).has_value(); }));
  std::string actions;
  ASSERT_TRUE(WaitUntil([&] {
    actions = session.Tool({"xprop", "-id", window->id, "_NET_WM_ALLOWED_ACTIONS"});
    return actions.find("_NET_WM_ACTION_CLOSE") != std::string::npos;
  })) << actions;
  for (const char* action :
       {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_RESIZE"}) {
    EXPECT_EQ(actions.find(action), std::string::npos) << action << " in " << actions;
  }

  // The window manager has handled the request once it has minimised a window asked after it.
  Support::X11TestWindows windows(session.Display());
  const xcb_window_t spare = windows.Create("spare");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(spare) && windows.State(spare) == 1; }));
  const auto id = static_cast<xcb_window_t>(std::stoul(window->id, nullptr, 16));
  windows.Minimise(id);
  ASSERT_TRUE(windows.AwaitWindowManager(spare));
  EXPECT_EQ(windows.State(id), 1U);
  ASSERT_TRUE(plovix.SettingsWindow().has_value());
  EXPECT_EQ(plovix.SettingsWindow()->id, window->id);

  // Hidden with every other window by "show desktop", the same window comes back at Settings.
  windows.ShowDesktop();
  ASSERT_TRUE(WaitUntil([&] { return !plovix.SettingsWindow().has_value(); }));
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  EXPECT_TRUE(WaitUntil([&] { return plovix.SettingsWindow().has_value(); }));
  EXPECT_EQ(plovix.SettingsWindow().value_or(XWindow{}).id, window->id);
}

// The times that the window manager moved the window into a frame of its own or out of one, from
// the events of the root's children that the connection has had since it asked for them.
int Reparentings(xcb_connection_t* x, xcb_window_t window) {
  int count = 0;
  while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
    if ((event->response_type & ~0x80) == XCB_REPARENT_NOTIFY &&
        reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window == window) {
      ++count;
    }
    std::free(event);
  }
  return count;
}

// Choosing Settings shows the window once: the window manager takes it on once, and never sees it
// withdrawn and mapped anew, which a user would see as a flicker.
TEST_F(DesktopTest, TheSettingsWindowComesOnTheScreenOnce) {
  Support::X11TestWindows windows(session.Display());
  xcb_connection_t* x = windows.Connection();
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root,
                               XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);
  const xcb_window_t spare = windows.Create("spare");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(spare) && windows.State(spare) == 1; }));

  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  std::optional<XWindow> window;
  ASSERT_TRUE(WaitUntil([&] { return (window = plovix.SettingsWindow()).has_value(); }));
  ASSERT_TRUE(windows.AwaitWindowManager(spare));
  EXPECT_EQ(Reparentings(x, static_cast<xcb_window_t>(std::stoul(window->id, nullptr, 16))), 1);
}

TEST_F(DesktopTest, ExitEndsWithCodeZeroAndSavesTheOptions) {
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(3);
  const auto ending = plovix.Process_().WaitFor(seconds(10));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  EXPECT_EQ(PreferencesText(), Support::kDefaultPreferencesFile);
}

TEST_F(DesktopTest, PresentationModeSilencesNotificationsAndMinimisesOtherWindowsUntilItEnds) {
  Support::X11TestWindows windows(session.Display());
  const xcb_window_t editor = windows.Create("editor");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(editor) && windows.State(editor) == 1; }));
  auto banners = [&] {
    return session.Tool({"gsettings", "get", "org.gnome.desktop.notifications", "show-banners"});
  };
  ASSERT_EQ(banners(), "true\n");

  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return banners() == "false\n" && windows.State(editor) == 3; }));

  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return banners() == "true\n" && windows.State(editor) == 1; }));
  // Nothing of the user's own is left behind: the key has no value of the user's again.
  EXPECT_EQ(session.Tool({"dconf", "read", "/org/gnome/desktop/notifications/show-banners"}), "");
}

TEST_F(DesktopTest, AKillWhilePresentingIsUndoneAtTheNextStart) {
  Support::X11TestWindows windows(session.Display());
  const xcb_window_t editor = windows.Create("editor");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(editor) && windows.State(editor) == 1; }));
  auto banners = [&] {
    return session.Tool({"gsettings", "get", "org.gnome.desktop.notifications", "show-banners"});
  };
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  ASSERT_TRUE(WaitUntil([&] { return banners() == "false\n" && windows.State(editor) == 3; }));

  plovix.Process_().Signal(SIGKILL);
  ASSERT_TRUE(plovix.Process_().WaitFor(seconds(10)).has_value());
  EXPECT_EQ(banners(), "false\n");

  PlovixUnderTest next(session);
  next.Start();
  EXPECT_TRUE(WaitUntil([&] { return banners() == "true\n" && windows.State(editor) == 1; }));
  EXPECT_EQ(session.Tool({"dconf", "read", "/org/gnome/desktop/notifications/show-banners"}), "");
  EXPECT_TRUE(next.WaitForLogLines({"Restored the desktop settings of an earlier presentation."}));
  // The menu starts with presentation mode off: its first choice switches it on again.
  next.OpenMenu();
  next.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return banners() == "false\n" && windows.State(editor) == 3; }));
}

TEST_F(DesktopTest, ASecondInstanceSaysSoAndEndsWithoutAnIcon) {
  // Also a start without $XDG_RUNTIME_DIR (a login shell, a service) finds the one running.
  std::vector<std::string> withoutRuntimeFolder;
  for (const auto& variable : session.Environment()) {
    if (variable.rfind("XDG_RUNTIME_DIR=", 0) != 0) withoutRuntimeFolder.push_back(variable);
  }
  int start = 0;
  for (const auto& environment : {session.Environment(), withoutRuntimeFolder}) {
    const fs::path errors = session.Home() / ("second-" + std::to_string(++start) + ".log");
    Process second({PLOVIX_EXECUTABLE}, environment, std::nullopt, errors);
    const auto ending = second.WaitFor(seconds(10));
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->exitCode, 0);
    EXPECT_EQ(Support::ReadFile(errors), "Plovix is already running.\n");
  }
  int icons = 0;
  for (const auto& window : session.AllWindows()) {
    icons += window.className == "Plovix" && window.name == "Plovix" && window.width <= 64;
  }
  EXPECT_EQ(icons, 1);
  EXPECT_TRUE(plovix.Process_().Running());
}

TEST_F(DesktopTest, ACrashedInstanceDoesNotBlockTheNextStart) {
  plovix.Process_().Signal(SIGKILL);
  ASSERT_TRUE(plovix.Process_().WaitFor(seconds(10)).has_value());
  PlovixUnderTest next(session);
  EXPECT_NO_THROW(next.Start());
  EXPECT_NO_THROW(next.OpenMenu());
}

TEST_F(DesktopTest, MoreSignalsWhileSavingLeaveAWholeFile) {
  for (int signal : {SIGTERM, SIGTERM, SIGINT, SIGHUP}) plovix.Process_().Signal(signal);
  // Signals keep coming until the very end, as from an impatient service manager.
  const auto deadline = std::chrono::steady_clock::now() + seconds(10);
  for (int n = 0; plovix.Process_().Running() && std::chrono::steady_clock::now() < deadline; ++n) {
    plovix.Process_().Signal(n % 3 == 0 ? SIGTERM : n % 3 == 1 ? SIGHUP : SIGINT);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const auto ending = plovix.Process_().WaitFor(seconds(0));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  EXPECT_EQ(PreferencesText(), Support::kDefaultPreferencesFile);
}

TEST_F(DesktopTest, ASignalWhileTheSaveFailsEndsAtOnceAndOnlyLogsIt) {
  // Something in the way of the file makes every save fail, also for root.
  fs::create_directories(session.PreferencesFile() / "in the way");
  plovix.Process_().Signal(SIGTERM);
  // A message box would wait for a click that never comes.
  const auto ending = plovix.Process_().WaitFor(seconds(10));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  ASSERT_FALSE(plovix.LogLines().empty());
  EXPECT_EQ(plovix.LogLines().back(), "Could not save preferences.");
}

TEST(DesktopEndingTest, AStandardErrorThatNobodyReadsDoesNotEndPlovix) {
  DesktopSession session;
  PlovixUnderTest plovix(session);
  const fs::path errors = session.Home() / "errors";
  ASSERT_EQ(::mkfifo(errors.c_str(), 0600), 0);
  const int reader = ::open(errors.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Without a session bus, as at a bare X login: nothing else in the process ignores SIGPIPE.
  std::vector<std::string> environment = session.Environment();
  for (auto& variable : environment) {
    if (variable.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) {
      variable = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (session.Home() / "no-bus").string();
    }
  }
  plovix.StartWith(errors, environment);
  ::close(reader);

  // The choice writes its debug log lines into the pipe that has no reader any more, then
  // opens the settings window.
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  EXPECT_TRUE(WaitUntil([&] { return plovix.SettingsWindow().has_value(); }));
  EXPECT_TRUE(plovix.Process_().Running());
  plovix.Process_().Signal(SIGTERM);
  const auto ending = plovix.Process_().WaitFor(seconds(10));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  KeepScreenshotOnFailure(session);
}

// The preferences file is edited by hand while Plovix runs; a signal then ends Plovix, which saves.
struct HandEditCase {
  const char* name;
  std::string edit;
  std::string file;
  std::string keptAside;
};

void PrintTo(const HandEditCase& c, std::ostream* out) {
  *out << c.name;
}

class DesktopHandEditTest : public ::testing::TestWithParam<HandEditCase> {
 protected:
  void TearDown() override { KeepScreenshotOnFailure(session); }

  DesktopSession session;
};

TEST_P(DesktopHandEditTest, WhatTheUserWroteWhilePlovixRanOutlivesTheSaveAtTheEnd) {
  fs::create_directories(session.PreferencesFile().parent_path());
  Support::WriteFile(session.PreferencesFile(), Support::kDefaultPreferencesFile);
  PlovixUnderTest plovix(session);
  plovix.Start();

  Support::WriteFile(session.PreferencesFile(), GetParam().edit);
  plovix.Process_().Signal(SIGTERM);
  const auto ending = plovix.Process_().WaitFor(seconds(10));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  EXPECT_EQ(Support::ReadFile(session.PreferencesFile()), GetParam().file);
  const fs::path aside = fs::path(session.PreferencesFile()) += ".bad";
  EXPECT_EQ(fs::exists(aside) ? Support::ReadFile(aside) : "(none)", GetParam().keptAside);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, DesktopHandEditTest,
    ::testing::Values(
        HandEditCase{"OptionChangedAndMemberAdded",
                     R"({"DisableNotifications":true,"HideActiveApps":false,)"
                     R"("HideDesktopIcons":true,"AppLaunchAtLogin":false,"Mine":"kept"})",
                     "{\n  \"DisableNotifications\":true,\n  \"HideActiveApps\":false,\n"
                     "  \"HideDesktopIcons\":true,\n  \"AppLaunchAtLogin\":false,\n"
                     "  \"Mine\":\"kept\"\n}\n",
                     "(none)"},
        HandEditCase{"Typo", R"({"DisableNotifications":true,"HideActiveApps":fals)",
                     Support::kDefaultPreferencesFile,
                     R"({"DisableNotifications":true,"HideActiveApps":fals)"}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopSignalTest : public DesktopTest, public ::testing::WithParamInterface<int> {};

TEST_P(DesktopSignalTest, EndingBySignalSavesTheOptions) {
  plovix.Process_().Signal(GetParam());
  const auto ending = plovix.Process_().WaitFor(seconds(10));
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 0);
  EXPECT_EQ(PreferencesText(), Support::kDefaultPreferencesFile);
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM  ? "SIGTERM"
                                              : info.param == SIGINT ? "SIGINT"
                                                                     : "SIGHUP");
                         });

// A desktop that shows no status icons yet: Plovix says so once, keeps running, and its icon
// comes with the tray.
TEST(DesktopWithoutTrayTest, SaysSoOnceAndShowsItsIconWhenATrayComes) {
  DesktopSession session(DesktopSession::Tray::Later);
  PlovixUnderTest plovix(session);
  plovix.Launch();
  const auto messages = [&] {
    int count = 0;
    for (const auto& window : session.ViewableWindows("Plovix")) {
      count += window.name == "Plovix" && window.width > 200 && window.height > 80;
    }
    return count;
  };
  ASSERT_TRUE(WaitUntil([&] { return messages() == 1; })) << [&] {
    std::string seen;
    for (const auto& window : session.AllWindows()) {
      seen += window.name + "/" + window.className + " " + std::to_string(window.width) + "x" +
              std::to_string(window.height) + "; ";
    }
    return seen;
  }();
  session.Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return messages() == 0; }));
  EXPECT_TRUE(plovix.Process_().Running());

  session.StartTray();
  EXPECT_NO_THROW(plovix.WaitForTrayIcon());
  EXPECT_NO_THROW(plovix.OpenMenu());
  session.Keys({"Escape"});
  EXPECT_EQ(messages(), 0);
  KeepScreenshotOnFailure(session);
}

}  // namespace
}  // namespace Desktop
