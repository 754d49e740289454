/*
 * Builds calls to the bus daemon's own object and sends calls without blocking. Each reply reaches
 * its callback through a watcher parented to the context, so the watcher and its callback go away
 * with that context.
 */
#include "platform/linux/dbus/bus_call.h"

#include <QDBusPendingCallWatcher>
#include <utility>

namespace Platform::Linux {

QDBusMessage BusMethod(const QString& method, const QList<QVariant>& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), method);
  call.setArguments(arguments);
  return call;
}

void CallLater(const QDBusConnection& connection, const QDBusMessage& call, QObject& context,
               std::function<void(const QDBusMessage& reply)> answered) {
  auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), &context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                   [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                     // deleteLater rather than delete, because the watcher is still emitting this
                     // signal while the lambda runs.
                     done->deleteLater();
                     answered(done->reply());
                   });
}

}  // namespace Platform::Linux
