#include "platform/linux/presentation_watch/pipewire_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace Platform::Linux {
namespace {

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) error = std::string("libpipewire-0.3 has no ") + name;
  return function != nullptr;
}

}  // namespace

std::unique_ptr<PipeWireLibrary> PipeWireLibrary::Open(std::string& error) {
  void* handle = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "libpipewire-0.3 could not be opened";
    return nullptr;
  }
  std::unique_ptr<PipeWireLibrary> library(new PipeWireLibrary);
  library->mHandle = handle;
  decltype(&pw_init) init = nullptr;
  decltype(&pw_deinit) deinit = nullptr;
  decltype(&pw_log_set_level) setLogLevel = nullptr;
  if (!Resolve(handle, "pw_init", init, error) || !Resolve(handle, "pw_deinit", deinit, error) ||
      !Resolve(handle, "pw_log_set_level", setLogLevel, error) ||
      !Resolve(handle, "pw_loop_new", library->loopNew, error) ||
      !Resolve(handle, "pw_loop_destroy", library->loopDestroy, error) ||
      !Resolve(handle, "pw_properties_new", library->propertiesNew, error) ||
      !Resolve(handle, "pw_context_new", library->contextNew, error) ||
      !Resolve(handle, "pw_context_load_module", library->contextLoadModule, error) ||
      !Resolve(handle, "pw_context_destroy", library->contextDestroy, error) ||
      !Resolve(handle, "pw_context_connect", library->contextConnect, error) ||
      !Resolve(handle, "pw_core_disconnect", library->coreDisconnect, error) ||
      !Resolve(handle, "pw_proxy_destroy", library->proxyDestroy, error)) {
    return nullptr;
  }
  init(nullptr, nullptr);
  // Its own warnings go to standard error, which is Plovix's debug log: a machine without its
  // client configuration would have them told at every attempt, once a second. Kept where
  // PIPEWIRE_DEBUG asks for them.
  if (std::getenv("PIPEWIRE_DEBUG") == nullptr) setLogLevel(SPA_LOG_LEVEL_NONE);
  library->mDeinit = deinit;
  return library;
}

PipeWireLibrary::~PipeWireLibrary() {
  if (mDeinit != nullptr) mDeinit();
  dlclose(mHandle);
}

}  // namespace Platform::Linux
