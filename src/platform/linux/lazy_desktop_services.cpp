#include "platform/linux/lazy_desktop_services.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "platform/linux/elf_file.h"

namespace Platform::Linux {

namespace fs = std::filesystem;

LazyDesktopServices::LazyDesktopServices(std::vector<fs::path> modules, xcb_connection_t* x11,
                                         Files& files, DebugLog& log,
                                         PresentationWindowTest isPresentation)
    : mModules(std::move(modules)),
      mX11(x11),
      mIsPresentation(std::move(isPresentation)),
      mFiles(files),
      mLog(log) {}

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
  std::string reasons;
  for (const fs::path& module : mModules) {
    std::error_code error;
    if (!fs::is_regular_file(module, error)) continue;
    std::string why;
    mServices = Load(module, why);
    if (mServices) return mServices.get();
    reasons += (reasons.empty() ? "" : "; ") + why;
  }
  mLog.Write("Presentation mode cannot change the desktop: " +
             (reasons.empty()
                  ? std::string("the module ") + kDesktopServicesModule + " is not installed."
                  : reasons));
  return nullptr;
}

std::unique_ptr<DesktopServices> LazyDesktopServices::Load(const fs::path& module,
                                                           std::string& why) {
  if (CutShort(module)) {
    why = module.string() + " is cut short.";
    return nullptr;
  }
  // A module that is used stays loaded for the life of the process: GLib's types cannot be
  // unloaded.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = ::dlerror();
    return nullptr;
  }
  const auto* version = static_cast<const char*>(::dlsym(handle, kDesktopServicesVersion));
  const auto create =
      reinterpret_cast<CreateDesktopServices>(::dlsym(handle, kCreateDesktopServices));
  if (version == nullptr || create == nullptr) {
    why = module.string() + " is not Plovix's desktop module.";
  } else if (std::string_view(version) != PLOVIX_VERSION) {
    why = module.string() + " is of Plovix " + version + ", this is Plovix " + PLOVIX_VERSION +
          ": start Plovix again.";
  } else {
    try {
      return std::unique_ptr<DesktopServices>(create(mX11, mIsPresentation, mFiles, mLog));
    } catch (const std::exception& failure) {
      why = failure.what();
      return nullptr;
    }
  }
  ::dlclose(handle);
  return nullptr;
}

}  // namespace Platform::Linux
