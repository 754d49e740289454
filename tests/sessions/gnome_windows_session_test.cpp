// Plovix's GNOME Shell extension in a real headless GNOME Shell 43 on Wayland, found and enabled
// at the shell's start: only Plovix is answered, and what it asks of a native Wayland window is
// seen through the shell itself.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "platform/linux/window_channel/gnome_shell/shell_extension_channel.h"
#include "sessions/gnome_shell.h"
#include "sessions/observed_windows.h"
#include "sessions/plovix_in_session.h"
#include "sessions/real_session.h"
#include "sessions/wayland_test_window.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

using ::Desktop::WaitUntil;
using Platform::Linux::ChannelWindow;
using Platform::Linux::ShellExtensionChannel;
using std::chrono::seconds;

constexpr const char* kTitle = "Plovix test window";

// A GTK window of a client of its own, on the shell's Wayland display.
constexpr const char* kWindowScript = R"(imports.gi.versions.Gtk = '3.0';
const {Gtk} = imports.gi;
Gtk.init(null);
const window = new Gtk.Window({title: 'Plovix test window'});
window.connect('destroy', () => Gtk.main_quit());
window.show_all();
Gtk.main();
)";

class Log : public Platform::DebugLog {
 public:
  void Write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// What the shell's script says of the test window, as JSON: one value per window of that title.
std::string OfTestWindow(const RealSession& session, const std::string& expression) {
  return session.Eval(
      std::string("global.display.list_all_windows().filter(w => w.get_title() === '") + kTitle +
      "').map(w => " + expression + ")");
}

std::string Variable(const std::vector<std::string>& environment, const std::string& name) {
  for (const std::string& entry : environment) {
    if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
  }
  return "";
}

// A method of the extension called by another program of the session's user, through gdbus:
// its output and errors.
std::string CallAsOtherProgram(const RealSession& session, const std::string& method,
                               const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> argv{"gdbus",
                                "call",
                                "--session",
                                "--dest",
                                "org.gnome.Shell",
                                "--object-path",
                                ShellExtensionChannel::kPath,
                                "--method",
                                std::string(ShellExtensionChannel::kInterface) + "." + method};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string command;
  for (const std::string& argument : argv) command += " '" + argument + "'";
  return session.RunAsUser({"sh", "-c", command + " 2>&1; true"});
}

// Runs the main thread's default context, where the channel's answers come, until the condition
// holds.
bool Until(const std::function<bool()>& condition) {
  return WaitUntil(
      [&] {
        while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
        }
        return condition();
      },
      seconds(30));
}

TEST(GnomeWindowsExtensionTest, OnlyPlovixSeesAndMinimisesTheShellsWindows) {
  RealSession session(DesktopKind::GnomeWithWindowsExtension);
  ASSERT_TRUE(WaitUntil([&] {
    return session.Eval(
               "(Main.extensionManager.lookup('windows@plovix.app') || "
               "{state: -1}).state") == "1";
  })) << "the extension is not enabled:\n"
      << session.SessionLog();

  const auto window = session.StartAsUser(
      {"env", "GDK_BACKEND=wayland", "gjs", "-c", kWindowScript}, session.Home() / "window.log");
  std::string ids;
  ASSERT_TRUE(WaitUntil([&] { return (ids = OfTestWindow(session, "String(w.get_id())")) != "[]"; },
                        seconds(30)))
      << Support::ReadFile(session.Home() / "window.log");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(ids, match, std::regex(R"re(\["([0-9]+)"\])re"))) << ids;
  const std::string id = match[1];
  ASSERT_EQ(
      OfTestWindow(session, "w.get_client_type() === imports.gi.Meta.WindowClientType.WAYLAND"),
      "[true]")
      << "the test window is not a native Wayland window";
  ASSERT_EQ(OfTestWindow(session, "w.minimized"), "[false]");

  // Plovix's channel from this process, whose other connection owns Plovix's name only later.
  const std::string address = Variable(session.Environment(), "DBUS_SESSION_BUS_ADDRESS");
  ASSERT_FALSE(address.empty());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  Log log;
  std::vector<std::string> notices;
  ShellExtensionChannel channel(
      log, [&](const std::string& title, const std::string&) { notices.push_back(title); });

  // (a) While Plovix does not run, nobody is answered, its channel neither.
  EXPECT_FALSE(channel.Windows().has_value());
  EXPECT_TRUE(channel.Minimise({id}).empty());
  const SessionBusClient holder(address);
  const auto owned = holder.Call(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "app.plovix.Plovix", 4U), G_VARIANT_TYPE("(u)"));
  ASSERT_TRUE(owned);
  guint32 result = 0;
  g_variant_get(owned.get(), "(u)", &result);
  ASSERT_EQ(result, 1U) << "this process does not own Plovix's name";
  // Another program of the same user, while Plovix runs.
  const std::string listed = CallAsOtherProgram(session, "ListWindows");
  EXPECT_NE(listed.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos) << listed;
  EXPECT_EQ(listed.find(kTitle), std::string::npos) << listed;
  const std::string minimised = CallAsOtherProgram(session, "Minimize", {"[\"" + id + "\"]"});
  EXPECT_NE(minimised.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos)
      << minimised;
  EXPECT_EQ(OfTestWindow(session, "w.minimized"), "[false]");

  // (b) Plovix: the owner's process.
  ASSERT_TRUE(channel.Ready()) << session.SessionLog();
  EXPECT_TRUE(notices.empty());
  const auto windows = channel.Windows();
  ASSERT_TRUE(windows.has_value());
  const auto shown = std::find_if(windows->begin(), windows->end(),
                                  [&](const ChannelWindow& each) { return each.id == id; });
  ASSERT_NE(shown, windows->end());
  EXPECT_EQ(shown->facts.title, kTitle);
  EXPECT_FALSE(shown->minimised);
  EXPECT_NE(shown->pid, 0U);

  // Of a longer list of ids, those past the first kMaxWindows are not looked at.
  GVariantBuilder many;
  g_variant_builder_init(&many, G_VARIANT_TYPE("as"));
  for (std::size_t i = 0; i < ShellExtensionChannel::kMaxWindows; ++i) {
    g_variant_builder_add(&many, "s", "1");
  }
  g_variant_builder_add(&many, "s", id.c_str());
  const auto ignored = holder.Call(ShellExtensionChannel::kShell, ShellExtensionChannel::kPath,
                                   ShellExtensionChannel::kInterface, "Minimize",
                                   g_variant_new("(as)", &many), G_VARIANT_TYPE("(as)"));
  ASSERT_TRUE(ignored);
  const Platform::Linux::GVariantPtr changed(g_variant_get_child_value(ignored.get(), 0));
  EXPECT_EQ(g_variant_n_children(changed.get()), 0U);
  EXPECT_EQ(OfTestWindow(session, "w.minimized"), "[false]");

  std::vector<std::vector<ChannelWindow>> calls;
  channel.Watch([&](const std::vector<ChannelWindow>& now) { calls.push_back(now); });
  ASSERT_TRUE(Until([&] { return !calls.empty(); }));
  const auto minimisedNow = [&](bool minimised) {
    return Until([&] {
      if (calls.empty()) return false;
      return std::any_of(calls.back().begin(), calls.back().end(), [&](const ChannelWindow& each) {
        return each.id == id && each.minimised == minimised;
      });
    });
  };

  EXPECT_EQ(channel.Minimise({id, "not a number"}), std::vector<std::string>{id});
  EXPECT_EQ(OfTestWindow(session, "w.minimized"), "[true]");
  EXPECT_TRUE(minimisedNow(true)) << "the watch did not hear of the window minimised";
  EXPECT_TRUE(channel.Minimise({id}).empty()) << "minimised twice";

  EXPECT_EQ(channel.Unminimise({id}), std::vector<std::string>{id});
  EXPECT_EQ(OfTestWindow(session, "w.minimized"), "[false]");
  EXPECT_TRUE(minimisedNow(false)) << "the watch did not hear of the window shown again";
  EXPECT_TRUE(channel.Unminimise({id}).empty()) << "shown again twice";
  channel.Watch({});
}

// A shell that found the extension at its start but has it off: Plovix turns it on at its first
// need, with nothing to tell the user.
TEST(GnomeWindowsExtensionTest, PlovixEnablesTheExtensionTheShellFoundAtItsStart) {
  RealSession session(DesktopKind::Gnome);
  const std::string state =
      "(Main.extensionManager.lookup('windows@plovix.app') || {state: -1}).state";
  ASSERT_NE(session.Eval(state), "1");
  ASSERT_NE(session.Eval(state), "-1") << "the shell did not find the extension";
  const std::string address = Variable(session.Environment(), "DBUS_SESSION_BUS_ADDRESS");
  ASSERT_FALSE(address.empty());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  const SessionBusClient holder(address);
  ASSERT_TRUE(holder.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", g_variant_new("(su)", "app.plovix.Plovix", 4U),
                          G_VARIANT_TYPE("(u)")));
  Log log;
  std::vector<std::string> notices;
  ShellExtensionChannel channel(
      log, [&](const std::string& title, const std::string&) { notices.push_back(title); });
  EXPECT_TRUE(channel.Ready());
  EXPECT_EQ(session.Eval(state), "1");
  EXPECT_TRUE(channel.Windows().has_value());
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(log.lines.empty());
}

// Plovix's extension put in place while the shell runs, as installing Plovix during a session does:
// the shell loads it only at the next login. Plovix tells the user so once, in the shell's own
// notifications, however often presentation mode is switched, and switches all the same.
TEST(GnomeWindowsExtensionTest, InstalledDuringTheSessionTheUserIsToldOnceToLogInAgain) {
  RealSession session(DesktopKind::GnomeExtensionAfterStart);
  GnomeShell::InstallWindowsExtension(session.DataHome());
  ASSERT_TRUE(WritePlovixOptions(
      session, R"({"DisableNotifications":false,"HideDesktopIcons":false,"HideActiveApps":true})"));
  const std::string plovix = session.Provide(PLOVIX_EXECUTABLE).string();
  const std::filesystem::path log = session.Home() / "plovix.log";
  const auto running = session.StartAsUser({plovix}, log);
  const auto ask = [&](const char* option) {
    try {
      return session.RunAsUser({plovix, option});
    } catch (const std::exception& failure) {
      return std::string(failure.what());
    }
  };
  ASSERT_TRUE(WaitUntil([&] { return ask("--status") == "off\n"; }, seconds(30)))
      << Support::ReadFile(log);
  // The notifications the shell holds with that title.
  const auto told = [&] {
    return session.Eval(
        "Main.messageTray.getSources().flatMap(source => source.notifications)"
        ".filter(notification => notification.title === 'Plovix needs a new login').length");
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ask("--activate"), "");
    EXPECT_EQ(ask("--status"), "on\n");
    EXPECT_EQ(ask("--deactivate"), "");
  }
  EXPECT_TRUE(WaitUntil([&] { return told() == "1"; })) << told() << Support::ReadFile(log);
  EXPECT_EQ(told(), "1");
}

// A program of the user's that takes KWin's name on GNOME, and loads what it is given as KWin
// would: Plovix still hides the other apps through its shell extension, and asks nothing of it.
constexpr const char* kKWinStandIn = R"(const {Gio, GLib} = imports.gi;
const scripting = Gio.DBusExportedObject.wrapJSObject(`<node>
  <interface name="org.kde.kwin.Scripting">
    <method name="loadScript">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="i" direction="out"/>
    </method>
    <method name="start"/>
    <method name="unloadScript"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  </interface></node>`, {
    loadScript(path, name) { print('asked to load ' + name); return 1; },
    start() {},
    unloadScript() { return true; },
});
Gio.bus_own_name(Gio.BusType.SESSION, 'org.kde.KWin', Gio.BusNameOwnerFlags.NONE,
    connection => scripting.export(connection, '/Scripting'), null, null);
new GLib.MainLoop(null, false).run();
)";

TEST(GnomeWindowsExtensionTest, AProgramWithKWinsNameDoesNotStandInForTheShell) {
  RealSession session(DesktopKind::GnomeWithWindowsExtension);
  ASSERT_TRUE(WritePlovixOptions(session, R"({"HideActiveApps":true})"));
  const WaylandTestWindow editor(session, "app.plovix.tests.Editor", "Plovix test editor");
  ASSERT_TRUE(WaitUntil([&] { return editor.Shown(); }, seconds(30)));
  const auto standIn =
      session.StartAsUser({"gjs", "-c", kKWinStandIn}, session.Home() / "stand-in.log",
                          session.Home() / "stand-in.out");
  ASSERT_TRUE(WaitUntil([&] { return session.Bus().HasOwner("org.kde.KWin"); }, seconds(20)))
      << Support::ReadFile(session.Home() / "stand-in.log");

  const std::string plovix = session.Provide(PLOVIX_EXECUTABLE).string();
  const auto running = session.StartAsUser({plovix}, session.Home() / "plovix.log");
  const auto answer = [&](const char* option) {
    try {
      return session.RunAsUser({plovix, option});
    } catch (const std::exception& failure) {
      return std::string(failure.what());
    }
  };
  ASSERT_TRUE(WaitUntil([&] { return answer("--status") == "off\n"; }, seconds(30)));
  EXPECT_EQ(answer("--activate"), "");
  EXPECT_TRUE(WaitForWindow(session, editor.Title(),
                            [](const ObservedWindow& window) { return window.minimized; }))
      << Describe(Windows(session)) << Support::ReadFile(session.Home() / "plovix.log");
  EXPECT_EQ(answer("--deactivate"), "");
  EXPECT_TRUE(WaitForWindow(session, editor.Title(), [](const ObservedWindow& window) {
    return !window.minimized;
  })) << Describe(Windows(session));
  EXPECT_EQ(Support::ReadFile(session.Home() / "stand-in.out"), "");
}

}  // namespace
}  // namespace Sessions
