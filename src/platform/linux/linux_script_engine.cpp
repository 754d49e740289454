/*
 * Builds, for each presentation action, a list of desktop changes covering several desktops at
 * once; Run applies or restores every change in the list that the action selects. All changes are
 * attempted on every system, and a GSettingsChange whose schema or key is missing skips itself.
 * Other windows are handled through X11 when a connection is given, and through KWin over the
 * session bus otherwise.
 */
#include "platform/linux/linux_script_engine.h"

#include "platform/linux/gsettings_change.h"
#include "platform/linux/kwin_show_desktop.h"
#include "platform/linux/notification_inhibition.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/x11_other_windows.h"
#include "platform/linux/xfconf_change.h"

namespace Platform::Linux {
namespace {

template <typename Change, typename... Arguments>
void Add(std::vector<std::unique_ptr<DesktopChange>>& changes, Arguments&&... arguments) {
  changes.push_back(std::make_unique<Change>(std::forward<Arguments>(arguments)...));
}

}  // namespace

// mBus is made in the initialiser list, before the body runs, because the Xfconf, inhibition and
// KWin changes are given a reference to it.
LinuxScriptEngine::LinuxScriptEngine(xcb_connection_t* x11) : mBus(std::make_unique<SessionBus>()) {
  Add<GSettingsChange>(mDoNotDisturb, "org.gnome.desktop.notifications", "show-banners",
                       FixedValue(g_variant_new_boolean(FALSE)));
  Add<GSettingsChange>(mDoNotDisturb, "org.cinnamon.desktop.notifications", "display-notifications",
                       FixedValue(g_variant_new_boolean(FALSE)));
  Add<GSettingsChange>(mDoNotDisturb, "org.mate.NotificationDaemon", "do-not-disturb",
                       FixedValue(g_variant_new_boolean(TRUE)));
  Add<XfconfChange>(mDoNotDisturb, *mBus, "xfce4-notifyd", "/do-not-disturb",
                    g_variant_new_boolean(TRUE));
  Add<NotificationInhibition>(mDoNotDisturb, *mBus);

  Add<GSettingsChange>(mDesktopIcons, "org.gnome.shell", "disabled-extensions",
                       WithTextAdded("ding@rastersoft.com"));
  Add<XfconfChange>(mDesktopIcons, *mBus, "xfce4-desktop", "/desktop-icons/style",
                    g_variant_new_int32(0));
  Add<GSettingsChange>(mDesktopIcons, "org.nemo.desktop", "desktop-layout",
                       FixedValue(g_variant_new_string("false::false")));
  Add<GSettingsChange>(mDesktopIcons, "org.mate.background", "show-desktop-icons",
                       FixedValue(g_variant_new_boolean(FALSE)));

  if (x11 != nullptr) {
    Add<X11OtherWindows>(mOtherWindows, x11);
  } else {
    Add<KWinShowDesktop>(mOtherWindows, *mBus);
  }
}

LinuxScriptEngine::~LinuxScriptEngine() = default;

LinuxScriptEngine::Changes& LinuxScriptEngine::ChangesOf(PresentationAction action) {
  // HideActiveApps breaks out to the shared return, so mOtherWindows is also what any other value
  // of the enum gets.
  switch (action) {
    case PresentationAction::DisableNotifications:
      return mDoNotDisturb;
    case PresentationAction::HideDesktopIcons:
      return mDesktopIcons;
    case PresentationAction::HideActiveApps:
      break;
  }
  return mOtherWindows;
}

void LinuxScriptEngine::Run(ScriptId id, std::string_view /*source: AppleScript*/) {
  // Changes run in the order they were added, on and off alike: turning notifications off writes
  // GNOME's show-banners, then the Cinnamon and MATE keys, then Xfce's, then the inhibition.
  for (const auto& change : ChangesOf(id.action)) {
    if (id.on) {
      change->Apply();
    } else {
      change->Restore();
    }
  }
}

}  // namespace Platform::Linux
