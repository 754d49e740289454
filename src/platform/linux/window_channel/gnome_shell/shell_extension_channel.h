#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/glib_pointers.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/window_channel/window_channel.h"

namespace Platform::Linux {

// The window channel of GNOME Shell on Wayland: Plovix's own shell extension, windows@plovix.app,
// which answers on the shell's connection (org.gnome.Shell) at /app/plovix/Plovix/ShellWindows.
// The shell finds an extension only when it starts: where it has not loaded this one, the user is
// told once per run to log in again, and the rest of presentation mode goes on without it.
class ShellExtensionChannel : public WindowChannel {
 public:
  static constexpr const char* kUuid = "windows@plovix.app";
  static constexpr const char* kShell = "org.gnome.Shell";
  static constexpr const char* kPath = "/app/plovix/Plovix/ShellWindows";
  static constexpr const char* kInterface = "app.plovix.Plovix.ShellWindows";

  // How the user is told something: a desktop notification unless another is given.
  using Notify = std::function<void(const std::string& title, const std::string& body)>;

  // Asks nothing of the shell before the first call that needs it.
  explicit ShellExtensionChannel(DebugLog& log, Notify notify = {});
  ~ShellExtensionChannel() override;
  ShellExtensionChannel(const ShellExtensionChannel&) = delete;
  ShellExtensionChannel& operator=(const ShellExtensionChannel&) = delete;

  std::string_view Name() const override { return "gnome-shell"; }
  std::string_view Service() const override { return kShell; }
  bool Ready() override;
  std::optional<std::vector<ChannelWindow>> Windows() override;
  std::vector<std::string> Minimise(const std::vector<std::string>& ids) override;
  std::vector<std::string> Unminimise(const std::vector<std::string>& ids) override;
  void Watch(Changed changed) override;

 private:
  // The shell's unique name on the bus, or none.
  std::string ShellOwner() const;
  // Enables the extension where the shell has it but not enabled, once per shell; tells the user
  // to log in again where the shell cannot run it.
  void CheckExtension(const std::string& owner);
  std::optional<double> ExtensionState() const;
  std::vector<std::string> Act(const char* method, const std::vector<std::string>& ids);

  void OwnerAppeared(const std::string& owner);
  void OwnerVanished();
  void WindowsChanged();
  void Ask();
  void Answered(GVariant* reply);
  // Ends the pause before the next question, if one is going on.
  void EndPause();
  void Tell(const std::vector<ChannelWindow>& windows);

  SessionBus mBus;
  DebugLog& mLog;
  Notify mNotify;
  std::string mCheckedOwner;
  bool mLoginNoticeGiven = false;

  Changed mChanged;
  unsigned mWatch = 0;
  unsigned mSubscription = 0;
  std::string mOwner;
  // Told apart by the owner they were asked of: an answer of a former owner counts for nothing.
  unsigned mOwnerCount = 0;
  bool mAsking = false;
  // The windows changed again while a question was out: its answer is already old.
  bool mStale = false;
  // The pause after an answer that was old before the next question (a GLib source id, 0 for
  // none): windows that change all the time are asked about at a pace, not once per change.
  unsigned mPause = 0;
  // Ends the questions still out when the channel goes.
  GObjectPtr<GCancellable> mCancellable;
};

}  // namespace Platform::Linux
