#pragma once

#include <filesystem>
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
// services do nothing: the status icon and the settings still work.
class LazyDesktopServices : public ScriptEngine, public ScreenKeeper {
 public:
  // The module is the first of the candidates that loads. The full-screen windows that the test
  // takes for presentations are left on the screen when the other windows are minimised.
  LazyDesktopServices(std::vector<std::filesystem::path> modules, xcb_connection_t* x11,
                      Files& files, DebugLog& log, PresentationWindowTest isPresentation = {});
  ~LazyDesktopServices() override;
  LazyDesktopServices(const LazyDesktopServices&) = delete;
  LazyDesktopServices& operator=(const LazyDesktopServices&) = delete;

  void Run(ScriptId id, std::string_view source) override;
  bool KeepOn() override;
  void Release() override;

  // Restores what an earlier run left changed, loading the module only if a journal is there.
  void RestoreLeftovers(const std::filesystem::path& journal);
  // GNOME's own colour scheme in a GNOME session; none elsewhere, without loading the module.
  std::optional<bool> GnomePrefersDark();

  // Beside the executable (a build), then where the installation puts it.
  static std::vector<std::filesystem::path> DefaultModules();

 private:
  // The loaded services, or null when no module can be loaded.
  DesktopServices* Services();
  // The services of one module; null, with the reason, when it cannot be used.
  std::unique_ptr<DesktopServices> Load(const std::filesystem::path& module, std::string& why);

  std::vector<std::filesystem::path> mModules;
  xcb_connection_t* mX11;
  PresentationWindowTest mIsPresentation;
  Files& mFiles;
  DebugLog& mLog;
  std::unique_ptr<DesktopServices> mServices;
  bool mLoadTried = false;
};

}  // namespace Platform::Linux
