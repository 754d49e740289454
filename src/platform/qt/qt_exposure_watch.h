#pragma once

#include <QObject>

class QWindow;

namespace Platform::Qt {

// Whether a window that was asked to come on the screen has been exposed since. Until then the
// window manager may still be taking it on: asking again would only withdraw it and map it anew.
class QtExposureWatch : public QObject {
 public:
  // Watches the window, which owns the watch.
  explicit QtExposureWatch(QWindow& window);

  void Asked() { mAwaited = true; }
  bool Awaited() const { return mAwaited; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWindow& mWindow;
  bool mAwaited = false;
};

}  // namespace Platform::Qt
