#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_facts.h"

namespace Platform::Linux {

// One top-level window as a window channel reports it.
struct ChannelWindow {
  // The channel's own identity of the window (KWin's internal id, the shell extension's window
  // id): never given to another window while the channel runs.
  std::string id;
  // instance: the application id as the desktop knows it (a Wayland app id, a desktop file's name
  // without ".desktop"); className: the window's class where it has one (X11 windows, KWin's
  // resource class); title; role; full screen.
  WindowFacts facts;
  bool minimised = false;
  // The process the window's client runs as, where the channel knows it (0 otherwise): Plovix's
  // own windows are never minimised.
  std::uint32_t pid = 0;
};

// What a desktop's window manager tells of, and does to, other programs' windows on Wayland, where
// no program may look at or minimise another's windows itself: a KWin script, or a GNOME Shell
// extension of Plovix's own. Only normal windows (no panels, docks, desktops, popups) are reported.
// Every call is made and answered on the main thread; none waits longer than a moment.
class WindowChannel {
 public:
  // The most windows a channel reports, and the longest texts it keeps of one (longer ones are
  // cut): a desktop with a flood of windows costs a bounded amount of memory and time.
  static constexpr std::size_t kMaxWindows = 2000;
  static constexpr std::size_t kMaxText = 1024;
  static constexpr std::size_t kMaxId = 128;

  virtual ~WindowChannel() = default;

  // Its name in the restore journal and the debug log ("kwin", "gnome-shell").
  virtual std::string_view Name() const = 0;
  // The well-known bus name of the desktop part it talks to ("org.kde.KWin", "org.gnome.Shell"):
  // its owner is the one peer whose windows the channel's ids name.
  virtual std::string_view Service() const = 0;
  // Whether the channel can be used now: its desktop runs it, and what it loads there is loaded.
  virtual bool Ready() = 0;
  // The normal windows now, at most kMaxWindows; none when the channel did not answer.
  virtual std::optional<std::vector<ChannelWindow>> Windows() = 0;
  // Minimises the windows of these ids that exist and are shown; the ids of those it minimised.
  virtual std::vector<std::string> Minimise(const std::vector<std::string>& ids) = 0;
  // Shows again those of these windows that still exist and are still minimised; their ids.
  virtual std::vector<std::string> Unminimise(const std::vector<std::string>& ids) = 0;
  // Called, on the main thread, with every window each time a window comes, goes, or changes its
  // full-screen state, title or minimised state, and with none when the channel goes away (its
  // desktop part restarting). The first call comes as soon as the channel is ready. An empty
  // function stops the calls.
  using Changed = std::function<void(const std::vector<ChannelWindow>& windows)>;
  virtual void Watch(Changed changed) = 0;
};

}  // namespace Platform::Linux
