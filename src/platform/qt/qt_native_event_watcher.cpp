#include "platform/qt/qt_native_event_watcher.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <utility>

#include "platform/qt/exception_boundary.h"

namespace Platform::Qt {

class QtNativeEventWatcher::Filter : public QAbstractNativeEventFilter {
 public:
  explicit Filter(Handler handler) : mHandler(std::move(handler)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~Filter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType == "xcb_generic_event_t") {
      ExceptionBoundary::Call([this, message] { mHandler(message); });
    }
    return false;
  }

 private:
  Handler mHandler;
};

QtNativeEventWatcher::QtNativeEventWatcher(std::unique_ptr<PresentationWatcher> watcher,
                                           Handler handler)
    : mWatcher(std::move(watcher)), mFilter(std::make_unique<Filter>(std::move(handler))) {}

QtNativeEventWatcher::~QtNativeEventWatcher() = default;

void QtNativeEventWatcher::SetEventReceiver(PresentationEvents* receiver) {
  mWatcher->SetEventReceiver(receiver);
}

}  // namespace Platform::Qt
