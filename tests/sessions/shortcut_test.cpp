// Ctrl+Alt+P bound to plovix --toggle in each desktop's own shortcut store, pressed through the X
// server's test extension and run by the desktop's own shortcut daemon: Do Not Disturb, as the
// desktop keeps it, goes on and off again.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "desktop/desktop_session.h"
#include "sessions/real_session.h"
#include "sessions/shortcut_keys.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using ::Desktop::WaitUntil;
using std::chrono::seconds;
using Commands = std::vector<std::vector<std::string>>;

// A string as GVariant text, for dconf and gsettings.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// A call of kglobalaccel's D-Bus interface, as System Settings makes it.
std::vector<std::string> GlobalAccelCall(const std::string& method,
                                         const std::vector<std::string>& arguments) {
  std::vector<std::string> call{"gdbus",
                                "call",
                                "--session",
                                "--dest",
                                "org.kde.kglobalaccel",
                                "--object-path",
                                "/kglobalaccel",
                                "--method",
                                "org.kde.KGlobalAccel." + method};
  call.insert(call.end(), arguments.begin(), arguments.end());
  return call;
}

// The commands that bind Ctrl+Alt+P to the command, as the desktop's keyboard settings write it.
// The key comes last: the daemon takes the binding whole once it sees the key.
Commands Binding(DesktopKind kind, const std::string& command, const fs::path& dataHome) {
  switch (kind) {
    case DesktopKind::Xfce:
      return {{"xfconf-query", "-c", "xfce4-keyboard-shortcuts", "-p",
               "/commands/custom/<Primary><Alt>p", "-n", "-t", "string", "-s", command}};
    case DesktopKind::Mate: {
      const std::string entry = "/org/mate/desktop/keybindings/plovix/";
      return {{"dconf", "write", entry + "name", "'Plovix'"},
              {"dconf", "write", entry + "action", Quoted(command)},
              {"dconf", "write", entry + "binding", "'<Primary><Alt>p'"}};
    }
    case DesktopKind::Cinnamon: {
      const std::string entry = "/org/cinnamon/desktop/keybindings/custom-keybindings/plovix/";
      return {
          {"dconf", "write", entry + "name", "'Plovix'"},
          {"dconf", "write", entry + "command", Quoted(command)},
          {"dconf", "write", entry + "binding", "['<Primary><Alt>p']"},
          {"gsettings", "set", "org.cinnamon.desktop.keybindings", "custom-list", "['plovix']"}};
    }
    case DesktopKind::Kde: {
      // System Settings' "Add Command": a hidden application entry that runs the command, then the
      // key of the entry's launch action. kglobalaccel grabs keys only of actions it holds present;
      // it holds the launch action present once it has read the entry, which it does when an empty
      // action of the entry's component is registered (and dropped again). An action named
      // directly stays absent, its key ungrabbed, until kglobalaccel's next start.
      const std::string component = "net.local.plovix.desktop";
      const std::string entry = (dataHome / "applications" / component).string();
      Commands commands;
      for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
               {"Type", "Application"},
               {"Name", "Plovix"},
               {"Exec", command},
               {"NoDisplay", "true"},
               {"StartupNotify", "false"},
               {"X-KDE-GlobalAccel-CommandShortcut", "true"}}) {
        commands.push_back(
            {"kwriteconfig5", "--file", entry, "--group", "Desktop Entry", "--key", key, value});
      }
      const std::string reading = "['" + component + "', '', 'Plovix', '']";
      const std::string launch = "['" + component + "', '_launch', 'Plovix', 'Plovix']";
      // Ctrl+Alt+P as a Qt key code (Qt::CTRL | Qt::ALT | Qt::Key_P), in a sequence of four keys.
      const std::string keys =
          "[([" + std::to_string(0x04000000 | 0x08000000 | 0x50) + ", 0, 0, 0],)]";
      commands.push_back(GlobalAccelCall("doRegister", {reading}));
      commands.push_back(GlobalAccelCall("unRegister", {reading}));
      commands.push_back(GlobalAccelCall("setForeignShortcutKeys", {launch, keys}));
      return commands;
    }
    default:
      throw std::logic_error("no shortcut store of that desktop here");
  }
}

class ShortcutTest : public ::testing::TestWithParam<DesktopKind> {
 protected:
  std::string DoNotDisturb(const RealSession& session) const {
    try {
      return session.RunAsUser(session.Desktop().doNotDisturb);
    } catch (const std::exception&) {
      return "(none)";
    }
  }
  // Presses the shortcut until a grab takes it: until then the daemon has not bound it yet, and
  // the key reached the test's window without running anything.
  void Press(ShortcutKeys& keys) const {
    auto outcome = ShortcutKeys::Outcome::Passed;
    WaitUntil(
        [&] {
          outcome = keys.Press();
          return outcome != ShortcutKeys::Outcome::Passed;
        },
        seconds(60));
    ASSERT_EQ(outcome, ShortcutKeys::Outcome::Taken)
        << (outcome == ShortcutKeys::Outcome::Passed ? "no grab took the shortcut"
                                                     : "the keys did not come back");
  }
};

TEST_P(ShortcutTest, CtrlAltPSwitchesDoNotDisturbOnAndOffAgain) {
  RealSession session(GetParam());
  const fs::path plovix = session.Provide(PLOVIX_EXECUTABLE);
  const auto running = session.StartAsUser({plovix.string()}, session.Home() / "plovix.log");
  ASSERT_TRUE(WaitUntil([&] { return session.Bus().HasOwner("app.plovix.Plovix"); }, seconds(30)))
      << "Plovix is not on the bus";
  const std::string before = DoNotDisturb(session);
  for (const auto& command :
       Binding(GetParam(), plovix.string() + " --toggle", session.DataHome())) {
    session.RunAsUser(command);
  }
  ShortcutKeys keys(session.Display(), session.ToolEnvironment());

  ASSERT_NO_FATAL_FAILURE(Press(keys));
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb(session) != before; }, seconds(20)))
      << "Do Not Disturb stays off";
  // Plovix answers once its whole switch is done; a desktop window that goes after it moves the
  // focus, which the next press must not meet halfway.
  const auto mode = session.Bus().Property("app.plovix.Plovix", "/app/plovix/Plovix",
                                           "app.plovix.Plovix", "PresentationMode");
  ASSERT_TRUE(mode);
  EXPECT_TRUE(g_variant_get_boolean(mode.get()));
  if (session.Desktop().iconsWindowGoes) {
    ASSERT_TRUE(WaitUntil([&] { return !session.DesktopDrawn(); })) << "the icons stay";
  }
  ASSERT_NO_FATAL_FAILURE(Press(keys));
  EXPECT_TRUE(WaitUntil([&] { return DoNotDisturb(session) == before; }, seconds(20)))
      << "Do Not Disturb stays on";
}

std::string DesktopName(const ::testing::TestParamInfo<DesktopKind>& info) {
  return Facts(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShortcutTest,
                         ::testing::Values(DesktopKind::Xfce, DesktopKind::Mate,
                                           DesktopKind::Cinnamon, DesktopKind::Kde),
                         DesktopName);

}  // namespace
}  // namespace Sessions
