#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "platform/linux/desktop_change.h"
#include "platform/script_engine.h"

namespace Platform::Linux {

class SessionBus;

// Linux has no AppleScript: each presentation action is performed natively, on every desktop
// whose settings are present (GNOME, Cinnamon, MATE, Xfce, KDE Plasma), and switching it off puts
// back exactly what was there before, instead of forcing a value.
class LinuxScriptEngine : public ScriptEngine {
 public:
  // The X11 connection to find the other windows on: Qt's own, or none (Wayland, no display).
  explicit LinuxScriptEngine(xcb_connection_t* x11);
  ~LinuxScriptEngine() override;

  void Run(ScriptId id, std::string_view source) override;

 private:
  using Changes = std::vector<std::unique_ptr<DesktopChange>>;
  Changes& ChangesOf(PresentationAction action);

  // Kept out of this header: GLib's headers and Qt's keywords do not mix in main.cpp.
  std::unique_ptr<SessionBus> mBus;
  Changes mDoNotDisturb;
  Changes mDesktopIcons;
  Changes mOtherWindows;
};

}  // namespace Platform::Linux
