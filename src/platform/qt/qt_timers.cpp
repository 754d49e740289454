#include "platform/qt/qt_timers.h"

#include <QTimer>
#include <utility>

#include "platform/qt/exception_boundary.h"

namespace Platform::Qt {

namespace {

class QtTimer : public Platform::Timer {
 public:
  QtTimer(std::chrono::milliseconds delay, std::function<void()> call) : mCall(std::move(call)) {
    mTimer.setSingleShot(true);
    mTimer.setTimerType(::Qt::CoarseTimer);
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      // The call may destroy this timer: it runs from a copy.
      const std::function<void()> call = mCall;
      ExceptionBoundary::Call(call);
    });
    mTimer.start(delay);
  }

 private:
  std::function<void()> mCall;
  QTimer mTimer;
};

}  // namespace

std::unique_ptr<Platform::Timer> QtTimers::After(std::chrono::milliseconds delay,
                                                 std::function<void()> call) {
  return std::make_unique<QtTimer>(delay, std::move(call));
}

}  // namespace Platform::Qt
