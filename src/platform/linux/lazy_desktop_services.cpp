#include "platform/linux/lazy_desktop_services.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>

namespace Platform::Linux {

namespace fs = std::filesystem;

LazyDesktopServices::LazyDesktopServices(std::vector<fs::path> modules, xcb_connection_t* x11,
                                         Files& files, DebugLog& log)
    : mModules(std::move(modules)), mX11(x11), mFiles(files), mLog(log) {}

LazyDesktopServices::~LazyDesktopServices() = default;

void LazyDesktopServices::Run(ScriptId id, std::string_view source) {
  if (DesktopServices* services = Services()) services->Engine().Run(id, source);
}

bool LazyDesktopServices::KeepOn() {
  DesktopServices* services = Services();
  return services != nullptr && services->Keeper().KeepOn();
}

void LazyDesktopServices::Release() {
  // Nothing can be held before the module is loaded.
  if (mServices) mServices->Keeper().Release();
}

void LazyDesktopServices::RestoreLeftovers(const fs::path& journal) {
  // Without a journal file an earlier run left nothing changed. Anything else at the path, a link
  // or what cannot be told, is for the journal's own reading to judge.
  std::error_code error;
  if (fs::symlink_status(journal, error).type() == fs::file_type::not_found) return;
  if (DesktopServices* services = Services()) services->RestoreLeftovers();
}

std::optional<bool> LazyDesktopServices::GnomePrefersDark() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktop == nullptr || std::string_view(desktop).find("GNOME") == std::string_view::npos) {
    return std::nullopt;
  }
  DesktopServices* services = Services();
  return services != nullptr ? services->GnomePrefersDark() : std::nullopt;
}

std::vector<fs::path> LazyDesktopServices::DefaultModules() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = executable.parent_path();
  return {folder / kDesktopServicesModule,
          (folder / PLOVIX_DESKTOP_MODULE_DIR / kDesktopServicesModule).lexically_normal()};
}

DesktopServices* LazyDesktopServices::Services() {
  if (mLoadTried) return mServices.get();
  mLoadTried = true;
  const auto module = std::find_if(mModules.begin(), mModules.end(), [](const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
  });
  const std::string unavailable = "Presentation mode cannot change the desktop: ";
  if (module == mModules.end()) {
    mLog.Write(unavailable + "the module " + kDesktopServicesModule + " is not installed.");
    return nullptr;
  }
  // The module stays loaded for the life of the process: GLib's types cannot be unloaded.
  void* handle = ::dlopen(module->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    mLog.Write(unavailable + ::dlerror());
    return nullptr;
  }
  const auto create =
      reinterpret_cast<CreateDesktopServices>(::dlsym(handle, kCreateDesktopServices));
  if (create == nullptr) {
    mLog.Write(unavailable + module->string() + " is not Plovix's desktop module.");
    return nullptr;
  }
  try {
    mServices.reset(create(mX11, mFiles, mLog));
  } catch (const std::exception& failure) {
    mLog.Write(unavailable + failure.what());
  }
  return mServices.get();
}

}  // namespace Platform::Linux
