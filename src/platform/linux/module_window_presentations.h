#pragma once

#include "platform/linux/lazy_desktop_services.h"
#include "platform/presentation_watcher.h"

namespace Platform::Linux {

// The presentations that the desktop services module's window channels show, as a watcher of the
// executable: the module is loaded only once a receiver wants reports, so that a Plovix without
// the automatic switch loads nothing for it. Where the module cannot be loaded, nothing is
// reported.
class ModuleWindowPresentations : public PresentationWatcher {
 public:
  // The services outlive this.
  explicit ModuleWindowPresentations(LazyDesktopServices& services) : mServices(services) {}
  ~ModuleWindowPresentations() override;
  ModuleWindowPresentations(const ModuleWindowPresentations&) = delete;
  ModuleWindowPresentations& operator=(const ModuleWindowPresentations&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

 private:
  LazyDesktopServices& mServices;
  PresentationWatcher* mWatcher = nullptr;
};

}  // namespace Platform::Linux
