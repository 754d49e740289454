#include "platform/qt/qt_x11_events.h"

#include <QCoreApplication>

#include "platform/qt/exception_boundary.h"

namespace Platform::Qt {

QtX11Events::QtX11Events(std::function<void(const xcb_generic_event_t&)> listener)
    : mListener(std::move(listener)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

QtX11Events::~QtX11Events() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool QtX11Events::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType == "xcb_generic_event_t") {
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    ExceptionBoundary::Call([this, &event] { mListener(event); });
  }
  return false;
}

}  // namespace Platform::Qt
