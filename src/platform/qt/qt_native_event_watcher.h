#pragma once

#include <functional>
#include <memory>

#include "platform/presentation_watcher.h"

namespace Platform::Qt {

// A presentation watcher that reads the events of Qt's own connection to the X server: as long
// as it lives, each event goes to the handler (as an xcb_generic_event_t) before Qt handles it,
// on the main thread, and Qt still handles every one.
class QtNativeEventWatcher : public PresentationWatcher {
 public:
  using Handler = std::function<void(const void* event)>;
  QtNativeEventWatcher(std::unique_ptr<PresentationWatcher> watcher, Handler handler);
  ~QtNativeEventWatcher() override;
  QtNativeEventWatcher(const QtNativeEventWatcher&) = delete;
  QtNativeEventWatcher& operator=(const QtNativeEventWatcher&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

 private:
  class Filter;
  std::unique_ptr<PresentationWatcher> mWatcher;
  // Ends before the watcher it feeds.
  std::unique_ptr<Filter> mFilter;
};

}  // namespace Platform::Qt
