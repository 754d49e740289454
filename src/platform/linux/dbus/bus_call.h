#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace Platform::Linux {

// A call to a method of the bus's own object, org.freedesktop.DBus: RequestName, GetNameOwner,
// GetConnectionUnixUser and the like.
QDBusMessage BusMethod(const QString& method, const QList<QVariant>& arguments);

// Sends the call without waiting, so that the thread's event loop goes on: its reply, or the
// error that comes in its place (the bus's time limit, the callee gone), is handed to answered on
// the context's thread. Nothing is handed once the context has gone.
void CallLater(const QDBusConnection& connection, const QDBusMessage& call, QObject& context,
               std::function<void(const QDBusMessage& reply)> answered);

}  // namespace Platform::Linux
