#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace Platform::Linux {

// A reply made when its call came and sent later, to the caller that asked for one: what waits
// keeps it rather than the call, which may be large.
class LaterReply {
 public:
  LaterReply(QDBusMessage reply, QDBusConnection connection)
      : mReply(std::move(reply)), mConnection(std::move(connection)) {}
  void Send() const;

 private:
  QDBusMessage mReply;
  QDBusConnection mConnection;
};

// A method call to answer: its arguments, and one answer, which a caller that asked for none
// does not get. It lives while the call is handled; what answers later keeps a LaterReply.
class Invocation {
 public:
  Invocation(const QDBusMessage& call, const QDBusConnection& connection)
      : mCall(call), mConnection(connection) {}

  QString Interface() const { return mCall.interface(); }
  // The caller's unique name on the bus.
  QString Sender() const { return mCall.service(); }
  QList<QVariant> Arguments() const { return mCall.arguments(); }
  void Return(const QList<QVariant>& values = {}) const;
  void Fail(QDBusError::ErrorType error, const QString& text) const;
  LaterReply ReturnLater(const QList<QVariant>& values = {}) const;
  LaterReply FailLater(QDBusError::ErrorType error, const QString& text) const;

 private:
  const QDBusMessage& mCall;
  const QDBusConnection& mConnection;
};

}  // namespace Platform::Linux
