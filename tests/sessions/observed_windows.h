#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sessions/real_session.h"

namespace Sessions {

// A window as the desktop's window manager holds it, read through the desktop itself.
struct ObservedWindow {
  // A Wayland client's app id: KWin's desktopFileName; mutter's WM class, which it takes from the
  // app id, or a GTK application's id.
  std::string appId;
  // KWin's resourceClass, mutter's WM class: an X11 client's WM_CLASS.
  std::string windowClass;
  std::string title;
  bool minimized = false;
  bool fullScreen = false;
};

// Every window of the session's compositor: KWin (KdeWayland) through a script of the test's own
// that it runs, GNOME Shell through its Eval. Throws when the desktop does not tell.
std::vector<ObservedWindow> Windows(const RealSession& session);

// The window of the title among them, if there is one.
std::optional<ObservedWindow> WindowTitled(const std::vector<ObservedWindow>& windows,
                                           const std::string& title);

// Waits until the session's windows meet the condition; whether they did within the time.
bool WaitForWindows(const RealSession& session,
                    const std::function<bool(const std::vector<ObservedWindow>&)>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The window of the title once it is there and meets the condition; nothing if it does not within
// the time.
std::optional<ObservedWindow> WaitForWindow(
    const RealSession& session, const std::string& title,
    const std::function<bool(const ObservedWindow&)>& condition,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The windows one a line, for a failure message.
std::string Describe(const std::vector<ObservedWindow>& windows);

}  // namespace Sessions
