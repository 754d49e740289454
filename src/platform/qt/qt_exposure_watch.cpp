#include "platform/qt/qt_exposure_watch.h"

#include <QEvent>
#include <QWindow>

namespace Platform::Qt {

QtExposureWatch::QtExposureWatch(QWindow& window) : QObject(&window), mWindow(window) {
  window.installEventFilter(this);
}

bool QtExposureWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &mWindow && event->type() == QEvent::Expose && mWindow.isExposed()) {
    mAwaited = false;
  }
  return false;
}

}  // namespace Platform::Qt
