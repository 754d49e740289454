#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>

#include "platform/linux/dbus/invocation.h"

namespace Platform::Linux {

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
