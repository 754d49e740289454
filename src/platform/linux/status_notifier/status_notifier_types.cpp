#include "platform/linux/status_notifier/status_notifier_types.h"

#include <QDBusMetaType>
#include <mutex>

namespace Platform::Linux {

QVariant VariantDict::Value(const QString& key) const {
  for (const auto& [name, value] : entries) {
    if (name == key) return value;
  }
  return {};
}

void RegisterStatusNotifierTypes() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    qDBusRegisterMetaType<VariantDict>();
    qDBusRegisterMetaType<DBusPixmap>();
    qDBusRegisterMetaType<QList<DBusPixmap>>();
    qDBusRegisterMetaType<DBusToolTip>();
    qDBusRegisterMetaType<DBusMenuNode>();
    qDBusRegisterMetaType<DBusMenuEntryProperties>();
    qDBusRegisterMetaType<QList<DBusMenuEntryProperties>>();
  });
}

QDBusArgument& operator<<(QDBusArgument& argument, const VariantDict& dict) {
  argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
  for (const auto& [key, value] : dict.entries) {
    argument.beginMapEntry();
    argument << key << QDBusVariant(value);
    argument.endMapEntry();
  }
  argument.endMap();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, VariantDict& dict) {
  dict.entries.clear();
  argument.beginMap();
  while (!argument.atEnd()) {
    QString key;
    QDBusVariant value;
    argument.beginMapEntry();
    argument >> key >> value;
    argument.endMapEntry();
    dict.Add(std::move(key), value.variant());
  }
  argument.endMap();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusPixmap& pixmap) {
  argument.beginStructure();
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
  argument.beginArray(QMetaType::fromType<QDBusVariant>());
  for (const DBusMenuNode& child : node.children) {
    argument << QDBusVariant(QVariant::fromValue(child));
  }
  argument.endArray();
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuNode& node) {
  node.children.clear();
  argument.beginStructure();
  argument >> node.id >> node.properties;
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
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
  argument >> event.id >> event.eventId >> event.data >> event.timestamp;
  argument.endStructure();
  return argument;
}

}  // namespace Platform::Linux
