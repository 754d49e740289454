/*
 * Registers the status notifier's structures with QtDBus and defines how each one is written to
 * and read from a D-Bus structure. Fields are written and read in the same order. A menu node
 * nests by wrapping each child in a variant, so the layout's av holds nodes recursively. An event
 * has only a reader, since events only arrive.
 */
#include "platform/linux/status_notifier/status_notifier_types.h"

#include <QDBusMetaType>
#include <mutex>

namespace Platform::Linux {

void RegisterStatusNotifierTypes() {
  // call_once registers the types a single time, however many items are constructed and on
  // whatever thread.
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterVariantDict();
    qDBusRegisterMetaType<DBusPixmap>();
    qDBusRegisterMetaType<QList<DBusPixmap>>();
    qDBusRegisterMetaType<DBusToolTip>();
    qDBusRegisterMetaType<DBusMenuNode>();
    qDBusRegisterMetaType<DBusMenuEntryProperties>();
    qDBusRegisterMetaType<QList<DBusMenuEntryProperties>>();
  });
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusPixmap& pixmap) {
  argument.beginStructure();
  // Written in the order width, height, pixel bytes; the reader must use the same order.
  argument << pixmap.width << pixmap.height << pixmap.argb;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusPixmap& pixmap) {
  argument.beginStructure();
  argument >> pixmap.width >> pixmap.height >> pixmap.argb;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& toolTip) {
  argument.beginStructure();
  // Written in the order icon name, pixmaps, title, text, matching the reader below.
  argument << toolTip.iconName << toolTip.icon << toolTip.title << toolTip.text;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& toolTip) {
  argument.beginStructure();
  argument >> toolTip.iconName >> toolTip.icon >> toolTip.title >> toolTip.text;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuNode& node) {
  argument.beginStructure();
  argument << node.id << node.properties;
  // Children go out as an array of variants. Each one is written by this same operator, so a whole
  // subtree is sent.
  argument.beginArray(QMetaType::fromType<QDBusVariant>());
  for (const DBusMenuNode& child : node.children) {
    argument << QDBusVariant(QVariant::fromValue(child));
  }
  argument.endArray();
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuNode& node) {
  // Clearing first keeps a reused node from keeping children left over from an earlier read.
  node.children.clear();
  argument.beginStructure();
  argument >> node.id >> node.properties;
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    // Each variant is decoded through this same operator, so nested nodes are rebuilt to any
    // depth.
    node.children.push_back(qdbus_cast<DBusMenuNode>(child.variant()));
  }
  argument.endArray();
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEntryProperties& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEntryProperties& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
  argument.beginStructure();
  // Read in the order id, event id, data, timestamp.
  argument >> event.id >> event.eventId >> event.data >> event.timestamp;
  argument.endStructure();
  return argument;
}

}  // namespace Platform::Linux
