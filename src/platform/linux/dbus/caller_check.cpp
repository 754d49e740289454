/*
 * Decides, per caller, whether a call comes from the same Unix user or from root, asking the bus
 * daemon once per unique name and caching the verdict. The first call from an unknown caller sends
 * the query. Later calls queue behind it, and the answer releases the whole queue in arrival
 * order.
 */
#include "platform/linux/dbus/caller_check.h"

#include <unistd.h>

#include <utility>

#include "platform/linux/dbus/bus_call.h"

namespace Platform::Linux {
namespace {

// Callers are remembered up to this many; then the memory starts again, so that a flood of
// short-lived callers cannot make it grow without end.
constexpr std::size_t kKnownCallers = 256;

}  // namespace

void CallerCheck::IfFromOwnUser(const Invocation& invocation, LaterReply refusal,
                                std::function<void()> carryOut, std::function<void()> callerGone) {
  const QString caller = invocation.Sender();
  if (const auto known = mKnown.find(caller); known != mKnown.end()) {
    if (known->second) {
      carryOut();
    } else {
      refusal.Send();
    }
    return;
  }
  auto& waiting = mWaiting[caller];
  waiting.push_back({std::move(refusal), std::move(carryOut), std::move(callerGone)});
  // Only the first waiting call sends the query; the rest wait for its answer.
  if (waiting.size() > 1) return;
  CallLater(mConnection, BusMethod(QStringLiteral("GetConnectionUnixUser"), {caller}), mContext,
            [this, caller](const QDBusMessage& reply) { Answered(caller, reply); });
}

void CallerCheck::Answered(const QString& caller, const QDBusMessage& reply) {
  std::vector<Waiting> waiting = std::move(mWaiting[caller]);
  mWaiting.erase(caller);
  const bool told = reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"u";
  const uint user = told ? reply.arguments()[0].toUInt() : 0;
  const bool allowed = told && (user == ::getuid() || user == 0);
  const bool gone = reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner";
  // Only a real answer is cached: after an error reply the caller is refused, but its next call
  // asks the bus again.
  if (told) {
    if (mKnown.size() >= kKnownCallers) mKnown.clear();
    mKnown[caller] = allowed;
  }
  for (Waiting& call : waiting) {
    if (allowed) {
      call.carryOut();
      continue;
    }
    if (gone && call.callerGone) call.callerGone();
    call.refusal.Send();
  }
}

}  // namespace Platform::Linux
