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

namespace Platform::Linux {

// A method call to answer: its arguments, and one answer, which a caller that asked for none
// does not get.
class Invocation {
 public:
  Invocation(const QDBusMessage& call, const QDBusConnection& connection)
      : mCall(call), mConnection(connection) {}

  QList<QVariant> Arguments() const { return mCall.arguments(); }
  void Return(const QList<QVariant>& values = {}) const;
  void Fail(QDBusError::ErrorType error, const QString& text) const;

 private:
  const QDBusMessage& mCall;
  const QDBusConnection& mConnection;
};

// An object path with one interface, answered as GDBus answers an object registered with it:
// the interface's methods, each checked against its signature in the introspection; its
// properties, all read-only, through org.freedesktop.DBus.Properties; the introspection itself;
// and GDBus's errors for anything else. QtDBus hands the calls to the thread the object lives in.
class ExportedObject : public QDBusVirtualObject {
 public:
  using Methods = std::function<void(const QString& method, const Invocation& invocation)>;
  using Properties = std::function<QVariant(const QString& property)>;

  // The interface as introspection XML, an <interface> element.
  ExportedObject(QString interfaceXml, Methods methods, Properties properties);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void ReadInterface();
  void Get(const Invocation& invocation) const;
  void GetAll(const Invocation& invocation) const;
  void Set(const Invocation& invocation) const;
  // Whether the call names this interface; fails it if not.
  bool IsMine(const QString& interface, const Invocation& invocation) const;

  QString mXml;
  bool mRead = false;
  QString mInterface;
  std::map<QString, QString> mSignatures;  // each method's input signature
  QStringList mProperties;                 // in the introspection's order, as GetAll gives them
  Methods mMethods;
  Properties mGetter;
};

}  // namespace Platform::Linux
