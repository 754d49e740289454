/*
 * Stamps each incoming call with its arrival time on a thread of its own, then hands it to the
 * exported object on the creating thread. The stamp goes into mArrival just before the object
 * handles the call, so Arrival read during that handling belongs to that call.
 */
#include "platform/linux/remote/stamped_object.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <utility>

namespace Platform::Linux {

class StampedObject::Relay : public QDBusVirtualObject {
 public:
  Relay(StampedObject& owner, Clock clock)
      : mOwner(owner), mClock(std::move(clock)), mIntrospection(owner.mObject.introspect({})) {}

  QString introspect(const QString&) const override { return mIntrospection; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const std::chrono::steady_clock::time_point arrival = mClock();
    StampedObject& owner = mOwner;
    // Queued on mContext, which lives on the creating thread, so calls are handled there in
    // arrival order; destroying the owner drops any that are still queued.
    QMetaObject::invokeMethod(
        &owner.mContext,
        [&owner, message, connection, arrival] {
          owner.mArrival = arrival;
          owner.mObject.handleMessage(message, connection);
        },
        Qt::QueuedConnection);
    return true;
  }

 private:
  StampedObject& mOwner;
  Clock mClock;
  const QString mIntrospection;
};

StampedObject::StampedObject(ExportedObject& object, Clock clock)
    : mObject(object), mRelay(new Relay(*this, std::move(clock))) {
  mRelay->moveToThread(&mThread);
  QObject::connect(&mThread, &QThread::finished, mRelay, &QObject::deleteLater);
  mThread.start();
}

QDBusVirtualObject* StampedObject::Registered() const {
  return mRelay;
}

StampedObject::~StampedObject() {
  mThread.quit();
  mThread.wait();
}

}  // namespace Platform::Linux
