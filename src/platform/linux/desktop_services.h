#pragma once

#include <optional>

#include "platform/debug_log.h"
#include "platform/files.h"
#include "platform/presentation_watcher.h"
#include "platform/screen_keeper.h"
#include "platform/script_engine.h"
#include "platform/window_facts.h"

struct xcb_connection_t;

namespace Platform::Linux {

// The desktop services that need GIO and X11's extensions: the presentation actions with their
// restore journal, the screen keeping and GNOME's own colour scheme. They live in a module of
// their own (plovix-desktop.so), loaded when one of them is first needed, so that showing the
// status icon maps none of their libraries and starts none of their threads.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  virtual ScriptEngine& Engine() = 0;
  virtual ScreenKeeper& Keeper() = 0;
  // Puts back what an earlier run left changed; never throws.
  virtual void RestoreLeftovers() = 0;
  // The presentations that the window channels show (on Wayland, where the desktop tells Plovix of
  // other programs' windows); none is reported elsewhere.
  virtual PresentationWatcher& WindowPresentations() = 0;
  // GNOME's colour scheme: true for "prefer-dark", false for "prefer-light", none otherwise.
  virtual std::optional<bool> GnomePrefersDark() = 0;
};

// The module's entry point, looked up by this name. The services use the X connection (none on
// Wayland), the judge of windows, the files and the log they are given, which
// outlive them.
using CreateDesktopServices = DesktopServices* (*)(xcb_connection_t* x11, const WindowJudge& judge,
                                                   Files& files, DebugLog& log);
inline constexpr const char* kCreateDesktopServices = "plovix_create_desktop_services";
// The version of Plovix the module was built with (a text), looked up by this name: only a module
// of the executable's own version is used, since an update may replace the module while an older
// Plovix runs.
inline constexpr const char* kDesktopServicesVersion = "plovix_desktop_services_version";
// The module's identity (a text, PLOVIX_DESKTOP_MODULE_IDENTITY of the build), looked up by this
// name before anything of the module is called: another build of the same version may have an
// entry point of other arguments, and is not used either.
inline constexpr const char* kDesktopServicesIdentity = "plovix_desktop_services_identity";
inline constexpr const char* kDesktopServicesModule = "plovix-desktop.so";

}  // namespace Platform::Linux
