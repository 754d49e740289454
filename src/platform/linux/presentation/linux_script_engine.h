#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/window_channel/window_channel.h"
#include "platform/script_engine.h"
#include "platform/window_facts.h"

namespace Platform::Linux {

class SessionBus;

// Linux has no AppleScript: each presentation action is performed natively, on every desktop
// whose settings are present (GNOME, Cinnamon, MATE, Xfce, KDE Plasma), and switching it off puts
// back exactly what was there before, instead of forcing a value. What it changed is kept in the
// restore journal, so that what a crash or a kill left changed is put back at the next start.
class LinuxScriptEngine : public ScriptEngine {
 public:
  // The X11 connection to find the other windows on: Qt's own, or none (Wayland, no display);
  // the windows that the judge leaves on the screen are not minimised. On Wayland the window
  // channels given (which outlive this) reach every window; where none is ready, X11's windows
  // are still minimised, or else KWin shows the desktop.
  LinuxScriptEngine(xcb_connection_t* x11, RestoreJournal& journal, DebugLog& log,
                    const WindowJudge& judge = {}, std::vector<WindowChannel*> channels = {});
  ~LinuxScriptEngine() override;

  void Run(ScriptId id, std::string_view source) override;

  // Puts back what an earlier run left changed (a crash, a kill, the Exit command while
  // presenting, a lost session), before the menu shows presentation mode off. Whatever the
  // journal holds, this logs what it cannot use and never throws.
  void RestoreLeftovers();

 private:
  using Changes = std::vector<std::unique_ptr<DesktopChange>>;
  Changes& ChangesOf(PresentationAction action);

  RestoreJournal& mJournal;
  DebugLog& mLog;
  // Kept out of this header: GLib's headers and Qt's keywords do not mix in the Qt wiring.
  std::unique_ptr<SessionBus> mBus;
  Changes mDoNotDisturb;
  Changes mDesktopIcons;
  Changes mOtherWindows;
};

}  // namespace Platform::Linux
