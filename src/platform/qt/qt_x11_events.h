#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

#include "platform/presentation_watcher.h"
#include "platform/qt/exception_boundary.h"

namespace Platform::Qt {

// Shows every event of Qt's own X11 connection to a listener, on the main thread, before Qt
// handles it; Qt still gets every one. Needs the application object; listens from construction
// until destruction.
class QtX11Events : public QAbstractNativeEventFilter {
 public:
  explicit QtX11Events(std::function<void(const xcb_generic_event_t&)> listener);
  ~QtX11Events() override;
  QtX11Events(const QtX11Events&) = delete;
  QtX11Events& operator=(const QtX11Events&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void(const xcb_generic_event_t&)> mListener;
};

// A presentation watcher of the X11 desktop that hears the events of Qt's connection for as
// long as it lives: the watcher's Event gets each of them. A watcher that reads what changed
// only once the events at hand are through (Pending, Flush) is flushed from the event loop,
// after Qt has handled the events it has read.
template <typename X11Watcher>
class QtX11Watcher final : public PresentationWatcher {
 public:
  template <typename... Arguments>
  explicit QtX11Watcher(Arguments&&... arguments)
      : mWatcher(std::forward<Arguments>(arguments)...),
        mEvents([this](const xcb_generic_event_t& event) {
          mWatcher.Event(event);
          if constexpr (requires { mWatcher.Flush(); }) {
            if (mWatcher.Pending() && !mFlushAsked) {
              mFlushAsked = true;
              QTimer::singleShot(0, &mContext, [this] {
                mFlushAsked = false;
                ExceptionBoundary::Call([this] { mWatcher.Flush(); });
              });
            }
          }
        }) {}

  void SetEventReceiver(PresentationEvents* receiver) override {
    mWatcher.SetEventReceiver(receiver);
  }

 private:
  X11Watcher mWatcher;
  bool mFlushAsked = false;
  // A flush asked for does not outlive the watcher.
  QObject mContext;
  // Made after the watcher and gone before it.
  QtX11Events mEvents;
};

}  // namespace Platform::Qt
