#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "platform/linux/dbus/invocation.h"

namespace Platform::Linux {

// Tells the calls of the user's own programs, or the superuser's, who may act as any user anyway,
// from other users' programs, which a bus may admit. The bus is asked once per caller, without
// waiting: a wait inside a call's handler would stop the connection's reading, and large calls
// queued behind the answer could then hold it for good. A caller's calls that come while its
// answer is awaited are carried out together, in order, once it is there.
class CallerCheck {
 public:
  explicit CallerCheck(QDBusConnection connection) : mConnection(std::move(connection)) {}

  // Carries the call out for the user's own caller; sends the refusal to any other, and to a
  // caller that left the bus before it could be asked about (callerGone is told then). What waits
  // keeps no call: the carrying out and the refusal hold what they need of it.
  void IfFromOwnUser(const Invocation& invocation, LaterReply refusal,
                     std::function<void()> carryOut, std::function<void()> callerGone = {});
  // The same for a call that has had its answer: another user's is dropped.
  void IfFromOwnUser(const Invocation& invocation, std::function<void()> carryOut) {
    IfFromOwnUser(invocation, LaterReply(QDBusMessage(), mConnection), std::move(carryOut));
  }

 private:
  struct Waiting {
    LaterReply refusal;
    std::function<void()> carryOut;
    std::function<void()> callerGone;
  };
  void Answered(const QString& caller, const QDBusMessage& reply);

  QDBusConnection mConnection;
  // What the bus said of each caller, by its unique name, which a bus never gives twice.
  std::map<QString, bool> mKnown;
  std::map<QString, std::vector<Waiting>> mWaiting;
  // The answers awaited end with the check.
  QObject mContext;
};

}  // namespace Platform::Linux
