/*
 * Serves a QtDBus virtual object the way GDBus would. On the first call the interface XML is
 * parsed into each interface's input signatures and property names. handleMessage then routes
 * every message to one of these: the object's own methods after a signature check, Introspect, the
 * Properties methods, or a GDBus-worded error. Properties are read through the getter and are
 * never writable, so Set always fails.
 */
#include "platform/linux/dbus/exported_object.h"

#include <QDBusVariant>
#include <QXmlStreamReader>
#include <utility>

#include "platform/linux/dbus/variant_dict.h"

namespace Platform::Linux {
namespace {

// Prefix for the Introspect reply; the body comes from introspect, wrapped in a node element.
constexpr const char* kDocument =
    R"xml(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
                      "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
)xml";

// What every object answers besides its own interface; the D-Bus library answers Peer itself.
constexpr const char* kStandardInterfaces =
    R"xml(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg type="s" name="interface_name" direction="in"/>
      <arg type="s" name="property_name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="GetAll">
      <arg type="s" name="interface_name" direction="in"/>
      <arg type="a{sv}" name="properties" direction="out"/>
    </method>
    <method name="Set">
      <arg type="s" name="interface_name" direction="in"/>
      <arg type="s" name="property_name" direction="in"/>
      <arg type="v" name="value" direction="in"/>
    </method>
    <signal name="PropertiesChanged">
      <arg type="s" name="interface_name"/>
      <arg type="a{sv}" name="changed_properties"/>
      <arg type="as" name="invalidated_properties"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg type="s" name="xml_data" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId">
      <arg type="s" name="machine_uuid" direction="out"/>
    </method>
  </interface>
)xml";

constexpr auto kIntrospectable = u"org.freedesktop.DBus.Introspectable";
constexpr auto kProperties = u"org.freedesktop.DBus.Properties";

// Errors are worded as GDBus words them, quotation marks and all: the panels have always seen
// them so.
QString Quoted(const QString& text) {
  return u'\u201C' + text + u'\u201D';
}

}  // namespace

ExportedObject::ExportedObject(QString interfaceXml, Methods methods, Properties properties)
    : mXml(std::move(interfaceXml)), mMethods(std::move(methods)), mGetter(std::move(properties)) {
  // GetAll answers with one.
  RegisterVariantDict();
}

// At the first call rather than at the start: the status item is exported before its icon shows,
// and most starts in an XEmbed tray never get a call.
void ExportedObject::ReadInterface() {
  // Parsed once per object; later calls reuse the maps.
  if (mRead) return;
  mRead = true;
  // One root element for the reader, whatever number of interfaces.
  QXmlStreamReader xml(QStringLiteral("<node>") + mXml + QStringLiteral("</node>"));
  QString interface;
  QString method;
  while (!xml.atEnd()) {
    xml.readNext();
    // Clearing the method at its end tag keeps the args of a following signal from being counted
    // as method input.
    if (xml.isEndElement() && xml.name() == u"method") method.clear();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString name = attributes.value(QLatin1StringView("name")).toString();
    if (xml.name() == u"interface") {
      interface = name;
      // Touched so that an interface with no methods or no properties still counts as present,
      // both for routing and for Properties calls.
      mSignatures[interface];
      mProperties[interface];
    } else if (xml.name() == u"method") {
      method = name;
      // Touched so that a method with no input args gets an empty signature, which matches a call
      // with no arguments.
      mSignatures[interface][method];
    } else if (xml.name() == u"arg" && !method.isEmpty() &&
               attributes.value(QLatin1StringView("direction")) != u"out") {
      // An arg without a direction counts as input. Types are concatenated, so in-args s and u
      // give the signature su.
      mSignatures[interface][method] += attributes.value(QLatin1StringView("type"));
    } else if (xml.name() == u"property") {
      mProperties[interface].push_back(name);
    }
  }
}

// The path is ignored: every path served by this object gets the same XML, with the standard
// interfaces first.
QString ExportedObject::introspect(const QString& /*path*/) const {
  return QString::fromUtf8(kStandardInterfaces) + mXml + u'\n';
}

bool ExportedObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  ReadInterface();
  const Invocation invocation(message, connection);
  const QString interface = message.interface();
  const QString member = message.member();
  const QString signature = message.signature();
  // A message naming one of the object's own interfaces never reaches the standard-interface
  // branches below.
  if (const auto methods = mSignatures.find(interface); methods != mSignatures.end()) {
    const auto method = methods->second.find(member);
    if (method == methods->second.end()) {
      invocation.Fail(QDBusError::UnknownMethod,
                      QStringLiteral("No such method ") + Quoted(member));
    } else if (signature != method->second) {
      invocation.Fail(
          QDBusError::InvalidArgs,
          QStringLiteral("Type of message, %1, does not match expected type %2")
              .arg(Quoted(u'(' + signature + u')'), Quoted(u'(' + method->second + u')')));
    } else {
      mMethods(member, invocation);
    }
  } else if (interface == kIntrospectable && member == u"Introspect" && signature.isEmpty()) {
    invocation.Return({QString::fromUtf8(kDocument) + QStringLiteral("<node>\n") +
                       introspect(message.path()) + QStringLiteral("</node>\n")});
  } else if (interface == kProperties && member == u"Get" && signature == u"ss") {
    Get(invocation);
  } else if (interface == kProperties && member == u"GetAll" && signature == u"s") {
    GetAll(invocation);
  } else if (interface == kProperties && member == u"Set" && signature == u"ssv") {
    Set(invocation);
  } else if (interface.isEmpty()) {
    invocation.Fail(QDBusError::UnknownMethod,
                    QStringLiteral("Object does not exist at path ") + Quoted(message.path()));
  } else {
    invocation.Fail(QDBusError::UnknownMethod,
                    QStringLiteral("No such interface %1 on object at path %2")
                        .arg(Quoted(interface), message.path()));
  }
  // Returning true tells QtDBus the message was handled, so it sends no reply of its own.
  return true;
}

const QStringList* ExportedObject::PropertiesOf(const QString& interface,
                                                const Invocation& invocation) const {
  if (const auto properties = mProperties.find(interface); properties != mProperties.end()) {
    // The pointer refers into mProperties, which does not change after ReadInterface.
    return &properties->second;
  }
  invocation.Fail(QDBusError::InvalidArgs,
                  QStringLiteral("No such interface ") + Quoted(interface));
  return nullptr;
}

void ExportedObject::Get(const Invocation& invocation) const {
  const QList<QVariant> arguments = invocation.Arguments();
  const QStringList* properties = PropertiesOf(arguments[0].toString(), invocation);
  if (properties == nullptr) return;
  const QString property = arguments[1].toString();
  if (!properties->contains(property)) {
    invocation.Fail(QDBusError::InvalidArgs,
                    QStringLiteral("No such property ") + Quoted(property));
    return;
  }
  // The value goes out wrapped in QDBusVariant, so the reply's signature is v whatever the
  // property's type.
  invocation.Return({QVariant::fromValue(QDBusVariant(mGetter(property)))});
}

void ExportedObject::GetAll(const Invocation& invocation) const {
  const QStringList* properties = PropertiesOf(invocation.Arguments()[0].toString(), invocation);
  if (properties == nullptr) return;
  VariantDict values;
  // Values come in the XML's order of properties, and the getter is asked once per property.
  for (const QString& property : *properties) values.Add(property, mGetter(property));
  invocation.Return({QVariant::fromValue(values)});
}

void ExportedObject::Set(const Invocation& invocation) const {
  const QList<QVariant> arguments = invocation.Arguments();
  const QStringList* properties = PropertiesOf(arguments[0].toString(), invocation);
  if (properties == nullptr) return;
  const QString property = arguments[1].toString();
  // Every listed property is read-only, so Set only chooses between the two error wordings.
  const QString text = properties->contains(property)
                           ? QStringLiteral("Property %1 is not writable")
                           : QStringLiteral("No such property %1");
  invocation.Fail(QDBusError::InvalidArgs, text.arg(Quoted(property)));
}

}  // namespace Platform::Linux
