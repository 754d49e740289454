#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/desktop_services.h"

namespace Platform::Linux {

// The desktop services as the application sees them from its start: the module that holds them
// is loaded the first time one is needed (an action, keeping the screen on, a journal to restore,
// GNOME's colour scheme), not before. Where it cannot be loaded, that is logged once and the
// services do nothing: the status icon and the settings still work, and the user is told once, at
// the first switch that the desktop does not follow.
class LazyDesktopServices : public ScriptEngine, public ScreenKeeper {
 public:
  // Gets the message for the user; called during the switch, so it must not wait for the user.
  using TellUser = std::function<void(const std::string& message)>;

  // The module is the first of the candidates that loads. The windows that the judge leaves on
  // the screen are not minimised with the other windows.
  LazyDesktopServices(std::vector<std::filesystem::path> modules, xcb_connection_t* x11,
                      Files& files, DebugLog& log, WindowJudge judge = {}, TellUser tellUser = {});
  ~LazyDesktopServices() override;
  LazyDesktopServices(const LazyDesktopServices&) = delete;
  LazyDesktopServices& operator=(const LazyDesktopServices&) = delete;

  void Run(ScriptId id, std::string_view source) override;
  bool KeepOn() override;
  void Release() override;

  // Restores what an earlier run left changed, loading the module only if a journal is there.
  void RestoreLeftovers(const std::filesystem::path& journal);
  // The module's watcher of the windows its channels show, loading the module; none when it cannot
  // be loaded.
  PresentationWatcher* WindowPresentations();
  // GNOME's own colour scheme in a GNOME session; none elsewhere, without loading the module.
  std::optional<bool> GnomePrefersDark();

  // Beside the executable (a build), then where the installation puts it.
  static std::vector<std::filesystem::path> DefaultModules();

 private:
  // Why a module was not used, and whether starting Plovix again would use it (it is of another
  // version or build, as when an update replaced it while this Plovix ran).
  struct Refusal {
    std::string why;
    bool startAgain = false;
  };

  // The loaded services, or null when no module can be loaded.
  DesktopServices* Services();
  // The services of one module; null, with the reason, when it cannot be used.
  std::unique_ptr<DesktopServices> Load(const std::filesystem::path& module, Refusal& refusal);
  // The switch that needed the services went without them: the user hears it once.
  void TellUserOnce();

  std::vector<std::filesystem::path> mModules;
  xcb_connection_t* mX11;
  WindowJudge mJudge;
  Files& mFiles;
  DebugLog& mLog;
  TellUser mTellUser;
  std::unique_ptr<DesktopServices> mServices;
  bool mLoadTried = false;
  std::string mNotice;
  bool mUserTold = false;
};

}  // namespace Platform::Linux
