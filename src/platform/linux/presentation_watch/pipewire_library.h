#pragma once

#include <pipewire/impl-module.h>
#include <pipewire/pipewire.h>

#include <memory>
#include <string>

namespace Platform::Linux {

// libpipewire-0.3, opened at run time: a program that never watches PipeWire maps none of it. Only
// the functions below are called through here; the rest of its API is inline in its headers.
class PipeWireLibrary {
 public:
  // Nothing, with the reason in the error, when the library is missing or lacks a function.
  static std::unique_ptr<PipeWireLibrary> Open(std::string& error);
  // Deinitialises and unmaps the library: nothing made with it may outlive it.
  ~PipeWireLibrary();
  PipeWireLibrary(const PipeWireLibrary&) = delete;
  PipeWireLibrary& operator=(const PipeWireLibrary&) = delete;

  decltype(&pw_loop_new) loopNew = nullptr;
  decltype(&pw_loop_destroy) loopDestroy = nullptr;
  decltype(&pw_properties_new) propertiesNew = nullptr;
  decltype(&pw_context_new) contextNew = nullptr;
  decltype(&pw_context_load_module) contextLoadModule = nullptr;
  decltype(&pw_context_destroy) contextDestroy = nullptr;
  decltype(&pw_context_connect) contextConnect = nullptr;
  decltype(&pw_core_disconnect) coreDisconnect = nullptr;
  decltype(&pw_proxy_destroy) proxyDestroy = nullptr;

 private:
  PipeWireLibrary() = default;

  void* mHandle = nullptr;
  decltype(&pw_deinit) mDeinit = nullptr;
};

}  // namespace Platform::Linux
