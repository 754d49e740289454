#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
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

// An object path with its interfaces, answered as GDBus answers an object registered with them:
// the interfaces' methods, each checked against its signature in the introspection; their
// properties, all read-only, through org.freedesktop.DBus.Properties; the introspection itself;
// and GDBus's errors for anything else. QtDBus hands the calls to the thread the object lives in.
class ExportedObject : public QDBusVirtualObject {
 public:
  using Methods = std::function<void(const QString& method, const Invocation& invocation)>;
  using Properties = std::function<QVariant(const QString& property)>;

  // The interfaces as introspection XML, one <interface> element each. A property's name is the
  // same property in every interface that lists it.
  ExportedObject(QString interfaceXml, Methods methods, Properties properties);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void ReadInterface();
  void Get(const Invocation& invocation) const;
  void GetAll(const Invocation& invocation) const;
  void Set(const Invocation& invocation) const;
  // The properties of the interface that the call names; fails it if the object has no such
  // interface.
  const QStringList* PropertiesOf(const QString& interface, const Invocation& invocation) const;

  QString mXml;
  bool mRead = false;
  // Each interface's methods with their input signatures.
  std::map<QString, std::map<QString, QString>> mSignatures;
  // Each interface's properties, in the introspection's order, as GetAll gives them.
  std::map<QString, QStringList> mProperties;
  Methods mMethods;
  Properties mGetter;
};

}  // namespace Platform::Linux
