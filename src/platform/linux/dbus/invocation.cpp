/*
 * Sends replies to method calls, now or later, only when the caller wants one. A call flagged as
 * expecting no reply yields an empty message, which LaterReply::Send then skips.
 */
#include "platform/linux/dbus/invocation.h"

namespace Platform::Linux {

void LaterReply::Send() const {
  if (mReply.type() != QDBusMessage::InvalidMessage) mConnection.send(mReply);
}

LaterReply Invocation::ReturnLater(const QList<QVariant>& values) const {
  // The reply is built now, while the call is at hand, so the LaterReply needs nothing from the
  // Invocation's references afterwards.
  return {mCall.isReplyRequired() ? mCall.createReply(values) : QDBusMessage(), mConnection};
}

LaterReply Invocation::FailLater(QDBusError::ErrorType error, const QString& text) const {
  return {mCall.isReplyRequired() ? mCall.createErrorReply(error, text) : QDBusMessage(),
          mConnection};
}

void Invocation::Return(const QList<QVariant>& values) const {
  if (mCall.isReplyRequired()) mConnection.send(mCall.createReply(values));
}

void Invocation::Fail(QDBusError::ErrorType error, const QString& text) const {
  if (mCall.isReplyRequired()) mConnection.send(mCall.createErrorReply(error, text));
}

}  // namespace Platform::Linux
