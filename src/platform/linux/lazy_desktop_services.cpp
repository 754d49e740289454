/*
 * Puts the desktop services module behind the ScriptEngine and ScreenKeeper interfaces and loads
 * it on first need. Services tries each candidate path once, in order, and keeps the first one
 * that Load accepts. Load checks the file on disk (not cut short, holds this build's identity)
 * before dlopen, then checks the exported version and identity before calling the entry point. A
 * failed attempt leaves mServices null for the rest of the process, logs the reasons once and
 * builds the notice that TellUserOnce hands to the user at most once.
 */
#include "platform/linux/lazy_desktop_services.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "platform/linux/desktop_module_identity.h"
#include "platform/linux/elf_file.h"
#include "platform/linux/file_holds.h"

namespace Platform::Linux {

namespace fs = std::filesystem;

namespace {

// The folders looked in: "a", "a or b", "a, b or c".
std::string FoldersOf(const std::vector<fs::path>& modules) {
  // For three modules in /a, /b and /c, the loop gives "/a, /b or /c": the last separator is " or
  // " because i + 1 equals the size.
  std::string folders;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    if (i > 0) folders += i + 1 == modules.size() ? " or " : ", ";
    folders += modules[i].parent_path().string();
  }
  return folders;
}

}  // namespace

LazyDesktopServices::LazyDesktopServices(std::vector<fs::path> modules, xcb_connection_t* x11,
                                         Files& files, DebugLog& log, WindowJudge judge,
                                         TellUser tellUser)
    : mModules(std::move(modules)),
      mX11(x11),
      mJudge(std::move(judge)),
      mFiles(files),
      mLog(log),
      mTellUser(std::move(tellUser)) {}

LazyDesktopServices::~LazyDesktopServices() = default;

// When the module cannot be loaded, the action is dropped and the user hears of it only on the
// first such call.
void LazyDesktopServices::Run(ScriptId id, std::string_view source) {
  if (DesktopServices* services = Services()) {
    services->Engine().Run(id, source);
  } else {
    TellUserOnce();
  }
}

// Returns false when the module is unavailable, so the caller learns that the screen is not being
// kept on.
bool LazyDesktopServices::KeepOn() {
  if (DesktopServices* services = Services()) return services->Keeper().KeepOn();
  TellUserOnce();
  return false;
}

void LazyDesktopServices::Release() {
  // Nothing can be held before the module is loaded.
  if (mServices) mServices->Keeper().Release();
}

void LazyDesktopServices::RestoreLeftovers(const fs::path& journal) {
  // Without a journal file an earlier run left nothing changed. Anything else at the path, a link
  // or what cannot be told, is for the journal's own reading to judge.
  std::error_code error;
  // Only a path known to be absent skips the load; an error from symlink_status gives a type other
  // than not_found, so the module is loaded and its journal reading decides.
  if (fs::symlink_status(journal, error).type() == fs::file_type::not_found) return;
  if (DesktopServices* services = Services()) services->RestoreLeftovers();
}

PresentationWatcher* LazyDesktopServices::WindowPresentations() {
  DesktopServices* services = Services();
  return services != nullptr ? &services->WindowPresentations() : nullptr;
}

std::optional<bool> LazyDesktopServices::GnomePrefersDark() {
  // Checked before Services, so a session that is not GNOME never loads the module for this. The
  // test is a substring match, so a list such as "ubuntu:GNOME" counts.
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktop == nullptr || std::string_view(desktop).find("GNOME") == std::string_view::npos) {
    return std::nullopt;
  }
  DesktopServices* services = Services();
  return services != nullptr ? services->GnomePrefersDark() : std::nullopt;
}

std::vector<fs::path> LazyDesktopServices::DefaultModules() {
  std::error_code error;
  // An empty list when /proc/self/exe cannot be read; Services then finds nothing and reports that
  // the module is not installed.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = executable.parent_path();
  return {folder / kDesktopServicesModule,
          (folder / PLOVIX_DESKTOP_MODULE_DIR / kDesktopServicesModule).lexically_normal()};
}

DesktopServices* LazyDesktopServices::Services() {
  // After the first attempt every call returns the stored result, so after a failure the module is
  // never looked for again in this process.
  if (mLoadTried) return mServices.get();
  mLoadTried = true;
  std::string reasons;
  bool startAgain = false;
  for (const fs::path& module : mModules) {
    std::error_code error;
    // A missing path is skipped and adds no reason; when no candidate exists, reasons stays empty
    // and the not-installed message is used.
    if (!fs::is_regular_file(module, error)) continue;
    Refusal refusal;
    mServices = Load(module, refusal);
    if (mServices) return mServices.get();
    reasons += (reasons.empty() ? "" : "; ") + refusal.why;
    // Set when any candidate was refused for another version or build; the notice then leaves out
    // the advice to install again.
    startAgain = startAgain || refusal.startAgain;
  }
  mLog.Write("Presentation mode cannot change the desktop: " +
             (reasons.empty()
                  ? std::string("the module ") + kDesktopServicesModule + " is not installed."
                  : reasons));
  // The notice is built here, during the failed load, and is only delivered by TellUserOnce from
  // Run and KeepOn.
  mNotice = "Presentation mode cannot change the desktop: " +
            (reasons.empty() ? std::string("Plovix's desktop module (") + kDesktopServicesModule +
                                   ") was not found in " + FoldersOf(mModules) + "."
                             : reasons) +
            " Presentation mode switches, but Do Not Disturb, desktop icons, other apps and "
            "keeping the screen on are left as they are." +
            (startAgain ? "" : " Install Plovix again.");
  return nullptr;
}

void LazyDesktopServices::TellUserOnce() {
  // Without a callback it returns here too, leaving mUserTold false.
  if (mUserTold || !mTellUser) return;
  mUserTold = true;
  mTellUser(mNotice);
}

std::unique_ptr<DesktopServices> LazyDesktopServices::Load(const fs::path& module,
                                                           Refusal& refusal) {
  // Checked first because mapping a truncated object would end the process with SIGBUS at the
  // first touch, before any later check could run.
  if (CutShort(module)) {
    refusal.why = module.string() + " is cut short.";
    return nullptr;
  }
  // The loader runs a library's own start-up code before anything can be asked of it, so a file
  // that does not hold this build's identity is never loaded at all.
  if (!FileHolds(module, PLOVIX_DESKTOP_MODULE_IDENTITY)) {
    // A file that holds the version symbol's name but not this identity is taken for another
    // build, so the user is told that starting again will help.
    if (FileHolds(module, kDesktopServicesVersion)) {
      refusal = {module.string() + " is of another build of Plovix (this is Plovix " +
                     PLOVIX_VERSION + "): start Plovix again.",
                 true};
    } else {
      refusal.why = module.string() + " is not Plovix's desktop module.";
    }
    return nullptr;
  }
  // A module that is used stays loaded for the life of the process: GLib's types cannot be
  // unloaded.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    refusal.why = ::dlerror();
    return nullptr;
  }
  // Nothing of the module is called before its version and identity are those of this build.
  const auto* version = static_cast<const char*>(::dlsym(handle, kDesktopServicesVersion));
  const auto* identity = static_cast<const char*>(::dlsym(handle, kDesktopServicesIdentity));
  const auto create =
      reinterpret_cast<CreateDesktopServices>(::dlsym(handle, kCreateDesktopServices));
  // A missing version or entry point marks a foreign library. A version mismatch is reported
  // before the identity is checked, so the message names both versions.
  if (version == nullptr || create == nullptr) {
    refusal.why = module.string() + " is not Plovix's desktop module.";
  } else if (std::string_view(version) != PLOVIX_VERSION) {
    refusal = {module.string() + " is of Plovix " + version + ", this is Plovix " + PLOVIX_VERSION +
                   ": start Plovix again.",
               true};
  } else if (identity == nullptr || std::string_view(identity) != PLOVIX_DESKTOP_MODULE_IDENTITY) {
    refusal = {module.string() + " is of another build of Plovix " + PLOVIX_VERSION +
                   ": start Plovix again.",
               true};
  } else {
    try {
      return std::unique_ptr<DesktopServices>(create(mX11, mJudge, mFiles, mLog));
    } catch (const std::exception& failure) {
      refusal.why = failure.what();
      return nullptr;
    }
  }
  ::dlclose(handle);
  return nullptr;
}

}  // namespace Platform::Linux
