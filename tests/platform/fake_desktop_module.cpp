// A desktop services module for the tests of its loading: it writes every call it gets to the log
// it was given, its entry point's first ("created"), so that a module that must not be used shows
// whether it was called. Its identity is PLOVIX_FAKE_IDENTITY; without it, it has none.

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/linux/desktop_module_identity.h"
#include "platform/linux/desktop_services.h"

namespace {

class FakeServices : public Platform::Linux::DesktopServices,
                     public Platform::ScriptEngine,
                     public Platform::ScreenKeeper,
                     public Platform::PresentationWatcher {
 public:
  explicit FakeServices(Platform::DebugLog& log) : mLog(log) {}

  Platform::ScriptEngine& Engine() override { return *this; }
  Platform::ScreenKeeper& Keeper() override { return *this; }
  void RestoreLeftovers() override { mLog.Write("restore"); }
  Platform::PresentationWatcher& WindowPresentations() override { return *this; }
  std::optional<bool> GnomePrefersDark() override {
    mLog.Write("colour scheme");
    return true;
  }

  void Run(Platform::ScriptId id, std::string_view source) override {
    mLog.Write("run " + std::string(source) + (id.on ? " on" : " off"));
  }
  bool KeepOn() override {
    mLog.Write("keep on");
    return true;
  }
  void Release() override { mLog.Write("release"); }
  void SetEventReceiver(Platform::PresentationEvents* receiver) override {
    mLog.Write(receiver != nullptr ? "watch windows" : "stop watching windows");
  }

 private:
  Platform::DebugLog& mLog;
};

// Start-up code that the loader runs: a module that must not be loaded at all shows whether it was.
__attribute__((constructor)) void MarkLoaded() {
  if (const char* mark = std::getenv("PLOVIX_FAKE_MODULE_LOADED")) {
    std::ofstream(mark, std::ios::app) << "loaded\n";
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char plovix_desktop_services_version[] =
    PLOVIX_VERSION;

#ifdef PLOVIX_FAKE_IDENTITY
extern "C" __attribute__((visibility("default"))) const char plovix_desktop_services_identity[] =
    PLOVIX_FAKE_IDENTITY;
#endif

extern "C" __attribute__((visibility("default"))) Platform::Linux::DesktopServices*
plovix_create_desktop_services(xcb_connection_t*, const Platform::WindowJudge&, Platform::Files&,
                               Platform::DebugLog& log) {
  log.Write("created");
  return new FakeServices(log);
}
