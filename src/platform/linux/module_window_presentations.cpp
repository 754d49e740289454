/*
 * Hands the receiver on to the services' window watcher, which is fetched only once a non-null
 * receiver arrives.
 */
#include "platform/linux/module_window_presentations.h"

namespace Platform::Linux {

ModuleWindowPresentations::~ModuleWindowPresentations() {
  if (mWatcher != nullptr) mWatcher->SetEventReceiver(nullptr);
}

void ModuleWindowPresentations::SetEventReceiver(PresentationEvents* receiver) {
  // A null receiver alone never loads the watcher.
  if (mWatcher == nullptr && receiver != nullptr) mWatcher = mServices.WindowPresentations();
  if (mWatcher != nullptr) mWatcher->SetEventReceiver(receiver);
}

}  // namespace Platform::Linux
