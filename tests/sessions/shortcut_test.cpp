// Ctrl+Alt+P bound to plovix --toggle in each desktop's own shortcut store, pressed through the X
// server's test extension and run by the desktop's own shortcut daemon: Do Not Disturb, as the
// desktop keeps it, goes on and off again.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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

// The commands that bind Ctrl+Alt+P to the command, as the desktop's keyboard settings write it.
// The key comes last: the daemon takes the binding whole once it sees the key.
Commands Binding(DesktopKind kind, const std::string& command) {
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
  for (const auto& command : Binding(GetParam(), plovix.string() + " --toggle")) {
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
                                           DesktopKind::Cinnamon),
                         DesktopName);

}  // namespace
}  // namespace Sessions
