/*
 * Builds, for each presentation action, a list of desktop changes that covers every supported
 * desktop, and runs the whole list on each switch: Apply for on, Restore for off. All the changes
 * share one session bus owned here and one restore journal. The bus is declared before the lists,
 * so the changes are destroyed before it. RestoreLeftovers loads the journal at start, drops
 * entries that no change accepts, and lets each change undo what an earlier run left.
 */
#include "platform/linux/presentation/linux_script_engine.h"

#include <algorithm>
#include <array>

#include "platform/linux/presentation/gsettings_change.h"
#include "platform/linux/presentation/kwin_show_desktop.h"
#include "platform/linux/presentation/notification_inhibition.h"
#include "platform/linux/presentation/x11_other_windows.h"
#include "platform/linux/presentation/xfconf_change.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/window_channel/channel_other_windows.h"

namespace Platform::Linux {
namespace {

template <typename Change, typename... Arguments>
void Add(std::vector<std::unique_ptr<DesktopChange>>& changes, Arguments&&... arguments) {
  // The change is built in place and held by a pointer to its base class.
  changes.push_back(std::make_unique<Change>(std::forward<Arguments>(arguments)...));
}

}  // namespace

LinuxScriptEngine::LinuxScriptEngine(xcb_connection_t* x11, RestoreJournal& journal, DebugLog& log,
                                     const WindowJudge& judge, std::vector<WindowChannel*> channels)
    : mJournal(journal), mLog(log), mBus(std::make_unique<SessionBus>()) {
  // GSettingsChange has only named factories, so each fixed key is built by Fixed and then moved
  // into a heap object.
  const auto fixed = [&](Changes& changes, const char* schema, const char* key, GVariant* value) {
    changes.push_back(std::make_unique<GSettingsChange>(
        GSettingsChange::Fixed(journal, *mBus, log, schema, key, value)));
  };
  fixed(mDoNotDisturb, "org.gnome.desktop.notifications", "show-banners",
        g_variant_new_boolean(FALSE));
  fixed(mDoNotDisturb, "org.cinnamon.desktop.notifications", "display-notifications",
        g_variant_new_boolean(FALSE));
  fixed(mDoNotDisturb, "org.mate.NotificationDaemon", "do-not-disturb",
        g_variant_new_boolean(TRUE));
  Add<XfconfChange>(mDoNotDisturb, journal, *mBus, log, "xfce4-notifyd", "/do-not-disturb",
                    g_variant_new_boolean(TRUE));
  // KDE Plasma is reached through the notification server's inhibition; this change is constructed
  // without the journal.
  Add<NotificationInhibition>(mDoNotDisturb, *mBus);

  // On GNOME, hiding the icons adds this id to the shell's disabled-extensions list, and Restore
  // removes it again.
  mDesktopIcons.push_back(std::make_unique<GSettingsChange>(GSettingsChange::ListWith(
      journal, *mBus, log, "org.gnome.shell", "disabled-extensions", "ding@rastersoft.com")));
  Add<XfconfChange>(mDesktopIcons, journal, *mBus, log, "xfce4-desktop", "/desktop-icons/style",
                    g_variant_new_int32(0));
  fixed(mDesktopIcons, "org.nemo.desktop", "desktop-layout", g_variant_new_string("false::false"));
  fixed(mDesktopIcons, "org.mate.background", "show-desktop-icons", g_variant_new_boolean(FALSE));

  std::unique_ptr<DesktopChange> withoutChannel;
  // The fallback for other windows is X11 minimising when a connection exists, and KWin's
  // show-desktop otherwise.
  if (x11 != nullptr) {
    withoutChannel = std::make_unique<X11OtherWindows>(journal, log, x11, judge);
  } else {
    withoutChannel = std::make_unique<KWinShowDesktop>(*mBus);
  }
  // With window channels, the fallback is handed to the channel change, which uses it where no
  // channel is ready; without channels, the fallback is the only change.
  if (channels.empty()) {
    mOtherWindows.push_back(std::move(withoutChannel));
  } else {
    Add<ChannelOtherWindows>(mOtherWindows, journal, log, *mBus, std::move(channels), judge,
                             std::move(withoutChannel));
  }
}

LinuxScriptEngine::~LinuxScriptEngine() = default;

LinuxScriptEngine::Changes& LinuxScriptEngine::ChangesOf(PresentationAction action) {
  switch (action) {
    case PresentationAction::DisableNotifications:
      return mDoNotDisturb;
    case PresentationAction::HideDesktopIcons:
      return mDesktopIcons;
    case PresentationAction::HideActiveApps:
      // HideActiveApps breaks out to the other-windows list, and that final return also serves any
      // value outside the listed cases.
      break;
  }
  return mOtherWindows;
}

void LinuxScriptEngine::RestoreLeftovers() {
  // Load resets the entries first, so the leftovers are read fresh from disk.
  mJournal.Load();
  const std::array<Changes*, 3> all{&mDoNotDisturb, &mDesktopIcons, &mOtherWindows};
  // Only entries that a change of this engine writes, as it writes them, are ever applied.
  mJournal.Keep([&all](const std::string& id, const nlohmann::json& entry) {
    return std::any_of(all.begin(), all.end(), [&](const Changes* changes) {
      return std::any_of(changes->begin(), changes->end(),
                         [&](const auto& change) { return change->Accepts(id, entry); });
    });
  });
  // Counting before restoring lets the log line below appear only when at least one entry was
  // actually removed.
  const std::size_t left = mJournal.Size();
  if (left == 0) return;
  // Every change of every action is asked to restore, whichever action its entry came from.
  for (Changes* changes : all) {
    for (const auto& change : *changes) {
      // One change that fails keeps neither the others nor the start from going on.
      try {
        change->Restore();
      } catch (const std::exception& error) {
        mLog.Write(std::string("Could not restore a setting of an earlier presentation: ") +
                   error.what());
      }
    }
  }
  // What could not be restored yet has been logged by its change and stays for later.
  if (mJournal.Size() < left)
    mLog.Write("Restored the desktop settings of an earlier presentation.");
}

void LinuxScriptEngine::Run(ScriptId id, std::string_view /*source: AppleScript*/) {
  // The AppleScript source is ignored; the action and its on flag alone decide which changes run
  // and how.
  for (const auto& change : ChangesOf(id.action)) {
    if (id.on) {
      change->Apply();
    } else {
      change->Restore();
    }
  }
}

}  // namespace Platform::Linux
