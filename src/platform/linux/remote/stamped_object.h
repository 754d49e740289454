#pragma once

#include <QDBusVirtualObject>
#include <QObject>
#include <QThread>
#include <chrono>
#include <functional>

#include "platform/linux/dbus/exported_object.h"

namespace Platform::Linux {

// Puts an exported object on the bus with the time each call came: a thread of its own notes the
// time as the call comes off the connection, then the object handles it on the thread that made
// this, in the order the calls came. A call's wait in that thread's queue, behind a switch that
// holds the thread, is so counted too.
class StampedObject {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // The clock is read on the thread of its own.
  StampedObject(ExportedObject& object, Clock clock);
  ~StampedObject();
  StampedObject(const StampedObject&) = delete;
  StampedObject& operator=(const StampedObject&) = delete;

  // What is registered on the connection in the object's place; it must be unregistered before
  // this goes.
  QDBusVirtualObject* Registered() const;
  // When the call that the object handles now came.
  std::chrono::steady_clock::time_point Arrival() const { return mArrival; }

 private:
  class Relay;

  ExportedObject& mObject;
  std::chrono::steady_clock::time_point mArrival;
  // The calls, once stamped, are delivered through it; what waits goes with it.
  QObject mContext;
  QThread mThread;
  Relay* mRelay;
};

}  // namespace Platform::Linux
