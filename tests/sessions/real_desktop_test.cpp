// Plovix in real desktop sessions (a table of desktops × cases), observed through the desktop
// itself: its panel's StatusNotifierWatcher and the exported menu, its notification popups, its
// desktop window and the window manager's state of windows.

#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/screensaver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/desktop_session.h"
#include "linux/x11_test_windows.h"
#include "sessions/gnome_shell.h"
#include "sessions/real_session.h"
#include "sessions/screen_managers.h"
#include "sessions/session_failure_screenshot.h"
#include "sessions/status_notifier_menu.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using ::Desktop::WaitUntil;
using std::chrono::seconds;

class RealDesktopTest : public ::testing::TestWithParam<DesktopKind> {
 protected:
  void SetUp() override {
    session = std::make_unique<RealSession>(GetParam());
    plovix = session->StartAsUser({session->Provide(PLOVIX_EXECUTABLE).string()},
                                  session->Home() / "plovix.log");
    ASSERT_TRUE(WaitUntil(
        [&] {
          menu = StatusNotifierMenu::Find(session->Bus(), "Plovix");
          return menu.has_value();
        },
        seconds(30)))
        << "Plovix's icon is not in the panel";
  }

  void TearDown() override { KeepScreenshotOnFailure(session.get()); }

  std::string FirstLabel() const { return menu->Entries().at(0).label; }
  void Switch(bool on) {
    menu->Choose(on ? "Activate Presentation Mode" : "Deactivate Presentation Mode");
    ASSERT_TRUE(WaitUntil(
        [&] { return FirstLabel() == (on ? "Presentation Mode: On" : "Presentation Mode: Off"); }));
  }
  std::string User(const std::vector<std::string>& argv) const {
    try {
      return session->RunAsUser(argv);
    } catch (const std::exception&) {
      return "(none)";
    }
  }

  std::unique_ptr<RealSession> session;
  std::unique_ptr<::Desktop::Process> plovix;
  std::optional<StatusNotifierMenu> menu;
};

TEST_P(RealDesktopTest, TheIconIsInThePanelWithItsNineEntries) {
  EXPECT_EQ(Describe(menu->Entries()),
            "Presentation Mode: Off (disabled)\n"
            "Activate Presentation Mode\n"
            "---\n"
            "Hide Desktop Icons (disabled) [x]\n"
            "Disable Notifications (disabled) [x]\n"
            "Hide Active Apps (disabled) [x]\n"
            "---\n"
            "Settings ...\n"
            "Exit\n");
  Switch(true);
  EXPECT_EQ(Describe(menu->Entries()),
            "Presentation Mode: On (disabled)\n"
            "Deactivate Presentation Mode\n"
            "---\n"
            "Hide Desktop Icons (disabled) [x]\n"
            "Disable Notifications (disabled) [x]\n"
            "Hide Active Apps (disabled) [x]\n"
            "---\n"
            "Settings ... (disabled)\n"
            "Exit\n");
  Switch(false);
}

// A menu of Plovix's own (Qt's popup) on the screen.
std::optional<::Desktop::XWindow> PlovixMenu(const RealSession& session) {
  for (const auto& window : session.ViewableWindows("Plovix")) {
    if (window.name != "Plovix Settings") return window;
  }
  return std::nullopt;
}

// GNOME Shell: Plovix's button in the top bar (the AppIndicator extension's), as a script.
constexpr const char* kGnomeButton =
    "Object.values(Main.panel.statusArea).find(b => b._indicator && b._indicator.id === 'Plovix')";

// A left click on the button with a virtual pointer of the shell's own, as a user's click comes.
void ClickGnomeButton(const RealSession& session) {
  session.Eval(std::string("(() => { const Clutter = imports.gi.Clutter; const button = ") +
               kGnomeButton +
               "; const [x, y] = button.get_transformed_position();"
               " const [w, h] = button.get_transformed_size();"
               " const seat = Clutter.get_default_backend().get_default_seat();"
               " globalThis.plovixTestPointer = globalThis.plovixTestPointer ||"
               "   seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);"
               " const pointer = globalThis.plovixTestPointer;"
               " pointer.notify_absolute_motion(Clutter.CURRENT_TIME, x + w / 2, y + h / 2);"
               " pointer.notify_button(Clutter.CURRENT_TIME, Clutter.BUTTON_PRIMARY,"
               "   Clutter.ButtonState.PRESSED);"
               " pointer.notify_button(Clutter.CURRENT_TIME, Clutter.BUTTON_PRIMARY,"
               "   Clutter.ButtonState.RELEASED);"
               " return true; })()");
}

TEST_P(RealDesktopTest, ALeftClickOpensTheMenuAtTheIcon) {
  // The item tells the panel that it is a menu: a panel that honours it opens the exported menu
  // at the icon itself (Xfce's, GNOME's).
  const auto isMenu = session->Bus().Property(menu->Service(), menu->ItemPath(),
                                              "org.kde.StatusNotifierItem", "ItemIsMenu");
  ASSERT_TRUE(isMenu);
  EXPECT_TRUE(g_variant_get_boolean(isMenu.get()));
  if (session->Desktop().wayland) {
    // The shell's button opens a menu only once it has read the exported entries, which may come
    // after the item is registered.
    ASSERT_TRUE(WaitUntil([&] {
      return session->Eval(std::string(kGnomeButton) + ".menu.numMenuItems > 0") == "true";
    })) << "the shell has not read the menu";
    ClickGnomeButton(*session);
    const std::string open = std::string(kGnomeButton) + ".menu.isOpen";
    ASSERT_TRUE(WaitUntil([&] { return session->Eval(open) == "true"; })) << "no menu at the icon";
    EXPECT_NE(session
                  ->Eval(std::string(kGnomeButton) +
                         ".menu._getMenuItems().map(i => i.label ? i.label.text : '').join()")
                  .find("Activate Presentation Mode"),
              std::string::npos);
    session->Eval(std::string(kGnomeButton) + ".menu.close(); true");
    // GNOME's panel sends Activate on a double click: no second menu of Plovix's own, at a
    // pointer position that Xwayland does not know.
    menu->Activate();
    EXPECT_FALSE(WaitUntil([&] { return PlovixMenu(*session).has_value(); }, seconds(2)));
    return;
  }
  // A panel that passes the click on (MATE's, Cinnamon's): on X11 the pointer is on the icon
  // then, and Plovix's menu opens at it.
  constexpr int kX = 900;
  constexpr int kY = 12;
  ::Desktop::Run({"xdotool", "mousemove", std::to_string(kX), std::to_string(kY)},
                 session->ToolEnvironment());
  menu->Activate();
  // Qt keeps the menu off a panel's strut: it may start a panel's height lower. A window just
  // mapped may not have its place yet.
  std::optional<::Desktop::XWindow> popup;
  const auto atPointer = [&] {
    popup = PlovixMenu(*session);
    return popup && std::abs(popup->x - kX) <= 2 && popup->y >= kY - 2 && popup->y - kY <= 40;
  };
  EXPECT_TRUE(WaitUntil(atPointer))
      << (popup ? std::to_string(popup->x) + "," + std::to_string(popup->y)
                : std::string("no menu"));
}

// The icon as the panel reads it from the item.
std::string IconPixels(const RealSession& session, const StatusNotifierMenu& menu) {
  const auto icon = session.Bus().Property(menu.Service(), menu.ItemPath(),
                                           "org.kde.StatusNotifierItem", "IconPixmap");
  if (!icon) return "";
  gchar* text = g_variant_print(icon.get(), FALSE);
  std::string pixels = text;
  g_free(text);
  return pixels;
}

// Of these desktops only GNOME has a light or dark style setting (color-scheme).
class DarkStyleTest : public RealDesktopTest {};

TEST_P(DarkStyleTest, TheIconFollowsTheDesktopsDarkStyle) {
  const std::string light = IconPixels(*session, *menu);
  ASSERT_FALSE(light.empty());
  // The icon is chosen again when the mode changes.
  session->RunAsUser(
      {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", "prefer-dark"});
  Switch(true);
  Switch(false);
  EXPECT_TRUE(WaitUntil([&] { return IconPixels(*session, *menu) != light; }))
      << "the light icon stays on a dark desktop";
  session->RunAsUser(
      {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", "default"});
  Switch(true);
  Switch(false);
  EXPECT_TRUE(WaitUntil([&] { return IconPixels(*session, *menu) == light; }));
}

// A notification sent with notify-send: its id once the daemon has it. Each has a title of its
// own: Plasma refuses "similar notifications in quick succession".
std::string Notify(const RealSession& session) {
  static int sent = 0;
  std::string id = session.RunAsUser({"notify-send", "--print-id", "--expire-time=60000",
                                      "Plovix test " + std::to_string(++sent), "A notification"});
  while (!id.empty() && id.back() == '\n') id.pop_back();
  return id;
}

void Close(const RealSession& session, const std::string& id) {
  session.Bus().Call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                     "org.freedesktop.Notifications", "CloseNotification",
                     g_variant_new("(u)", static_cast<guint32>(std::stoul(id))), nullptr);
}

// The notification popup windows on the screen: those of the daemon's class, and of the popup
// window type where the daemon is the shell (plasmashell's).
std::vector<::Desktop::XWindow> Popups(const RealSession& session) {
  const DesktopFacts& desktop = session.Desktop();
  std::vector<::Desktop::XWindow> popups;
  for (const auto& window : session.ViewableWindows(desktop.popupClass)) {
    if (desktop.popupType != nullptr) {
      try {
        const std::string type = ::Desktop::Run({"xprop", "-id", window.id, "_NET_WM_WINDOW_TYPE"},
                                                session.ToolEnvironment());
        if (type.find(desktop.popupType) == std::string::npos) continue;
      } catch (const std::exception&) {
        continue;  // gone meanwhile
      }
    }
    popups.push_back(window);
  }
  return popups;
}

TEST_P(RealDesktopTest, PresentationModeHoldsBackNotificationPopupsUntilItEnds) {
  const DesktopFacts& desktop = session->Desktop();
  // Popup windows, or what the shell that draws them on its stage says.
  const auto popups = [&]() -> std::size_t {
    if (desktop.popupScript != nullptr) return session->Eval(desktop.popupScript) == "true";
    return Popups(*session).size();
  };
  const std::string before = User(session->Desktop().doNotDisturb);
  std::string id = Notify(*session);
  ASSERT_TRUE(WaitUntil([&] { return popups() > 0; })) << "no popup before";
  Close(*session, id);
  ASSERT_TRUE(WaitUntil([&] { return popups() == 0; }));

  Switch(true);
  ASSERT_TRUE(WaitUntil([&] { return User(session->Desktop().doNotDisturb) != before; }));
  id = Notify(*session);
  // The daemon has the notification (notify-send returned its id): a popup would show now.
  EXPECT_FALSE(WaitUntil([&] { return popups() > 0; }, seconds(3))) << "a popup while presenting";
  Close(*session, id);

  Switch(false);
  ASSERT_TRUE(WaitUntil([&] { return User(session->Desktop().doNotDisturb) == before; }));
  Notify(*session);
  EXPECT_TRUE(WaitUntil([&] { return popups() > 0; })) << "no popup after";
}

// The top left of the screen, where the desktop draws its icons, as a signature of its pixels.
std::string IconArea(const RealSession& session) {
  const fs::path shot = session.Home() / "icons.png";
  session.ScreenshotOf(0, 40, 300, 400, shot);
  return ::Desktop::Run({"identify", "-format", "%#", shot.string()}, session.ToolEnvironment());
}

// The same signature for a whole second: the desktop has finished drawing.
std::string SteadyIconArea(const RealSession& session) {
  std::string steady = IconArea(session);
  auto since = std::chrono::steady_clock::now();
  WaitUntil([&] {
    const std::string now = IconArea(session);
    if (now != steady) {
      steady = now;
      since = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - since >= seconds(1);
  });
  return steady;
}

// Plasma's desktop shows no icons that Plovix hides: its case is left out there.
class DesktopIconsTest : public RealDesktopTest {};

TEST_P(DesktopIconsTest, PresentationModeHidesTheDesktopIconsAndBringsThemBack) {
  const DesktopFacts& desktop = session->Desktop();
  const std::string setting = User(desktop.desktopIcons);
  if (desktop.iconsWindowGoes) {
    const auto drawn = [&] { return session->DesktopDrawn(); };
    ASSERT_TRUE(WaitUntil(drawn));
    Switch(true);
    EXPECT_TRUE(WaitUntil([&] { return !drawn(); })) << "the icons stay";
    Switch(false);
    EXPECT_TRUE(WaitUntil(drawn)) << "the icons do not return";
  } else {
    const std::string shown = SteadyIconArea(*session);
    Switch(true);
    EXPECT_TRUE(WaitUntil([&] { return IconArea(*session) != shown; })) << "the icons stay";
    Switch(false);
    EXPECT_TRUE(WaitUntil([&] { return IconArea(*session) == shown; }))
        << "the icons do not return";
  }
  EXPECT_EQ(User(desktop.desktopIcons), setting);
}

TEST_P(RealDesktopTest, PresentationModeMinimisesAnotherWindowAndShowsItAgain) {
  Support::X11TestWindows windows(session->Display());
  const xcb_window_t editor = windows.Create("editor");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(editor) && windows.State(editor) == 1; }));
  Switch(true);
  EXPECT_TRUE(WaitUntil([&] { return windows.State(editor) == 3; }));
  Switch(false);
  EXPECT_TRUE(WaitUntil([&] { return windows.State(editor) == 1; }));
}

std::optional<::Desktop::XWindow> SettingsWindow(const RealSession& session) {
  for (const auto& window : session.ViewableWindows("Plovix")) {
    if (window.name == "Plovix Settings") return window;
  }
  return std::nullopt;
}

// The desktop's Xft.dpi over 96, which Qt uses as the scale of its windows.
double Scale(const RealSession& session) {
  const std::string resources = ::Desktop::Run({"xrdb", "-query"}, session.ToolEnvironment());
  const auto at = resources.find("Xft.dpi:");
  return at == std::string::npos ? 1.0 : std::stod(resources.substr(at + 8)) / 96.0;
}

// Whether the window manager minimises a window that offers no minimising when a client asks it
// to: xfwm4, marco and muffin do, KWin and mutter keep such a window on the screen.
bool MinimisesOnTheClientsRequest(DesktopKind kind) {
  return kind == DesktopKind::Xfce || kind == DesktopKind::Mate || kind == DesktopKind::Cinnamon;
}

// Whether the window manager has handled every request made before the call, by any client, and
// then the ones that the test makes in between: it handles them in order, so once it has minimised
// a window of the test's own asked after them, it has seen them all.
bool WindowManagerHandled(
    Support::X11TestWindows& windows, const std::function<void()>& requests = [] {}) {
  const xcb_window_t spare = windows.Create("spare");
  bool handled = WaitUntil([&] { return windows.Managed(spare) && windows.State(spare) == 1; });
  if (handled) {
    requests();
    windows.Minimise(spare);
    handled = WaitUntil([&] { return windows.State(spare) == 3; });
  }
  windows.Destroy(spare);
  return handled;
}

TEST_P(RealDesktopTest, TheSettingsWindowOnlyClosesSavesAtOnceAndSettingsBringsItBack) {
  menu->Choose("Settings ...");
  std::optional<::Desktop::XWindow> window;
  ASSERT_TRUE(WaitUntil([&] { return (window = SettingsWindow(*session)).has_value(); }));
  // Qt scales windows to the desktop's font resolution (96 dpi is 1).
  const double scale = Scale(*session);
  EXPECT_EQ(window->width, static_cast<int>(std::lround(339 * scale)));
  EXPECT_EQ(window->height, static_cast<int>(std::lround(403 * scale)));
  // Only a close button: the window manager offers neither minimising, maximising nor resizing. It
  // says so once it has taken the window on, which may come after the window is there (KWin under
  // load).
  std::string actions;
  WaitUntil([&] {
    actions = ::Desktop::Run({"xprop", "-id", window->id, "_NET_WM_ALLOWED_ACTIONS"},
                             session->ToolEnvironment());
    return actions.find("not found") == std::string::npos;
  });
  EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
  for (const char* action :
       {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_RESIZE"}) {
    EXPECT_EQ(actions.find(action), std::string::npos) << action << " in " << actions;
  }

  // "Disable Notifications" sits at 20, 84 in the window, 200 x 20. A shell that animates a new
  // window may take the first click while the window still moves: a click that changed nothing is
  // given again, one that did is never repeated.
  const fs::path preferences = session->ConfigHome() / "Plovix" / "Plovix.pref";
  const auto saved = [&] {
    return fs::exists(preferences) &&
           Support::ReadFile(preferences).find("\"DisableNotifications\":false") !=
               std::string::npos;
  };
  // A window manager under load takes a new window on in steps that the screen shows (KWin maps
  // it at the screen's corner, then moves it to its place): the click waits until the window
  // manager has handled the window's mapping, and is given in the window's own coordinates.
  const auto id = static_cast<xcb_window_t>(std::stoul(window->id, nullptr, 16));
  Support::X11TestWindows windows(session->Display());
  ASSERT_TRUE(WindowManagerHandled(windows));
  bool done = false;
  for (int attempt = 0; attempt < 3 && !done; ++attempt) {
    // Moved to the box, then pressed through the test extension where the pointer is.
    ::Desktop::Run(
        {"xdotool", "mousemove", "--window", window->id, "--sync",
         std::to_string(std::lround(30 * scale)), std::to_string(std::lround(94 * scale))},
        session->ToolEnvironment());
    ::Desktop::Run({"xdotool", "click", "1"}, session->ToolEnvironment());
    done = WaitUntil(saved, seconds(10));
  }
  EXPECT_TRUE(done) << "the check box did not save";

  // The user has no way to minimise the window, but a program may still ask for it
  // (WM_CHANGE_STATE, as xdotool's windowminimize does). Where the window manager minimises it,
  // choosing Settings brings the same window back; where it refuses (KWin, GNOME's mutter), the
  // window stays on the screen, known once the window manager has minimised a window asked after
  // it (the window manager handles a client's requests in order).
  if (MinimisesOnTheClientsRequest(GetParam())) {
    windows.Minimise(id);
    ASSERT_TRUE(WaitUntil([&] { return windows.State(id) == 3; }));
  } else {
    ASSERT_TRUE(WindowManagerHandled(windows, [&] { windows.Minimise(id); }));
    EXPECT_EQ(windows.State(id), 1U) << "minimised";
    EXPECT_TRUE(SettingsWindow(*session).has_value()) << "not on the screen";
  }
  // Under load the choice may reach Plovix before it has read the window manager's word that the
  // window is minimised; a user who sees nothing happen chooses again, as the test does.
  bool back = false;
  for (int attempt = 0; attempt < 3 && !back; ++attempt) {
    menu->Choose("Settings ...");
    back = WaitUntil([&] { return windows.State(id) == 1; }, seconds(5));
  }
  EXPECT_TRUE(back) << "the window stays minimised";
  ASSERT_TRUE(SettingsWindow(*session).has_value());
  EXPECT_EQ(SettingsWindow(*session)->id, window->id);
}

// The X server's own screen saver, read and set by the test on the session's display.
class XScreenSaver {
 public:
  explicit XScreenSaver(const std::string& display) : mX(xcb_connect(display.c_str(), nullptr)) {
    mRoot = xcb_setup_roots_iterator(xcb_get_setup(mX)).data->root;
  }
  ~XScreenSaver() { xcb_disconnect(mX); }
  XScreenSaver(const XScreenSaver&) = delete;
  XScreenSaver& operator=(const XScreenSaver&) = delete;

  // Blanks after the seconds without input, counted from now.
  void BlankAfter(int seconds) {
    xcb_set_screen_saver(mX, static_cast<std::int16_t>(seconds), 0, XCB_BLANKING_PREFERRED,
                         XCB_EXPOSURES_ALLOWED);
    xcb_force_screen_saver(mX, XCB_SCREEN_SAVER_RESET);
    xcb_flush(mX);
  }
  bool Blanked() {
    auto* reply =
        xcb_screensaver_query_info_reply(mX, xcb_screensaver_query_info(mX, mRoot), nullptr);
    const bool on = reply != nullptr && reply->state == XCB_SCREENSAVER_STATE_ON;
    std::free(reply);
    return on;
  }

 private:
  xcb_connection_t* mX;
  xcb_window_t mRoot = XCB_NONE;
};

// Keeping the screen on, seen by the desktop's own managers of blanking and locking: each holds
// Plovix's inhibition while presenting and lets it go when the mode ends and when Plovix is
// killed; and the real effect on the X server's screen saver, set to blank soon.
class ScreenKeepingTest : public RealDesktopTest {
 protected:
  // The managers that do not list Plovix as they should, or do not answer.
  std::string Wrong(bool presenting) const {
    std::string wrong;
    for (const ScreenManager& manager : ScreenManagers(GetParam())) {
      const auto names = manager.inhibitors(session->Bus());
      if (!names) {
        wrong += std::string(manager.name) + " does not answer; ";
      } else if (HasPlovix(*names) != presenting) {
        wrong += std::string(manager.name) + (presenting ? " lacks" : " holds") + " Plovix; ";
      }
    }
    return wrong;
  }
  ::testing::AssertionResult Holding(bool presenting) const {
    std::string wrong;
    if (WaitUntil([&] { return (wrong = Wrong(presenting)).empty(); })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << wrong;
  }
};

TEST_P(ScreenKeepingTest, TheDesktopsManagersHoldTheScreenOnOnlyWhilePresenting) {
  // The managers start with the session, some after its panel.
  ASSERT_TRUE(WaitUntil([&] { return Wrong(false).empty(); }, seconds(30))) << Wrong(false);
  Switch(true);
  ASSERT_TRUE(Holding(true));
  // On X11, Plovix suspends the X server's saver before it asks any manager. From now on: idle for
  // three times the saver's time, and never blanked. (Xwayland's saver blanks nothing.)
  std::optional<XScreenSaver> saver;
  constexpr int kBlankSeconds = 2;
  if (!session->Desktop().wayland) {
    saver.emplace(session->Display());
    saver->BlankAfter(kBlankSeconds);
    EXPECT_FALSE(WaitUntil([&] { return saver->Blanked(); }, seconds(3 * kBlankSeconds)))
        << "blanked while presenting";
  }

  // Xfce's power manager would end with the release: the rest cannot be seen there.
  const auto managers = ScreenManagers(GetParam());
  if (std::any_of(managers.begin(), managers.end(),
                  [](const ScreenManager& manager) { return !manager.outlivesRelease; })) {
    return;
  }
  Switch(false);
  EXPECT_TRUE(Holding(false));
  if (saver) {
    EXPECT_TRUE(WaitUntil([&] { return saver->Blanked(); })) << "no blanking after";
  }

  // Killed while presenting: each manager lets go of Plovix's inhibition as its bus connection
  // ends.
  Switch(true);
  ASSERT_TRUE(Holding(true));
  plovix->Signal(SIGKILL);
  ASSERT_TRUE(plovix->WaitFor(seconds(5)).has_value());
  EXPECT_TRUE(Holding(false));
}

// GNOME without the AppIndicator extension shows no status icons: Plovix says so once, keeps
// running, and its icon is in the top bar as soon as the user turns the extension on.
TEST(RealDesktopWithoutStatusIconsTest, GnomeTellsOnceAndShowsTheIconWhenTheExtensionIsOn) {
  RealSession session(DesktopKind::GnomeWithoutTray);
  const auto plovix = session.StartAsUser({session.Provide(PLOVIX_EXECUTABLE).string()},
                                          session.Home() / "plovix.log");
  const auto messages = [&] {
    std::size_t count = 0;
    for (const auto& window : session.ViewableWindows("Plovix")) {
      if (window.name == "Plovix") ++count;
    }
    return count;
  };
  ASSERT_TRUE(WaitUntil([&] { return messages() == 1; })) << "no message";
  EXPECT_FALSE(StatusNotifierMenu::Find(session.Bus(), "Plovix").has_value());

  session.RunAsUser(GnomeShell::EnableAppIndicator());
  std::optional<StatusNotifierMenu> menu;
  ASSERT_TRUE(WaitUntil(
      [&] { return (menu = StatusNotifierMenu::Find(session.Bus(), "Plovix")).has_value(); },
      seconds(30)))
      << "no icon once the extension is on";
  EXPECT_TRUE(WaitUntil([&] {
    return session.Eval(std::string(kGnomeButton) + " !== undefined") == "true";
  })) << "not in the top bar";
  EXPECT_EQ(menu->Entries().size(), 9U);
  EXPECT_EQ(messages(), 1U) << "told more than once";
}

std::string DesktopName(const ::testing::TestParamInfo<DesktopKind>& info) {
  return Facts(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, RealDesktopTest,
                         ::testing::Values(DesktopKind::Xfce, DesktopKind::Mate,
                                           DesktopKind::Cinnamon, DesktopKind::Gnome,
                                           DesktopKind::Kde),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, DesktopIconsTest,
                         ::testing::Values(DesktopKind::Xfce, DesktopKind::Mate,
                                           DesktopKind::Cinnamon, DesktopKind::Gnome),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, ScreenKeepingTest,
                         ::testing::Values(DesktopKind::Xfce, DesktopKind::Mate,
                                           DesktopKind::Cinnamon, DesktopKind::GnomeSession,
                                           DesktopKind::Kde),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, DarkStyleTest, ::testing::Values(DesktopKind::Gnome),
                         DesktopName);

}  // namespace
}  // namespace Sessions
