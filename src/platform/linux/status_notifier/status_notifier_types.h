#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <vector>

#include "platform/linux/dbus/variant_dict.h"

namespace Platform::Linux {

// One size of an icon, (iiay).
struct DBusPixmap {
  int width = 0;
  int height = 0;
  QByteArray argb;
};

// StatusNotifierItem's tool tip, (sa(iiay)ss): an icon's name and pixmaps, a title and a text.
struct DBusToolTip {
  QString iconName;
  QList<DBusPixmap> icon;
  QString title;
  QString text;
};

// A node of a dbusmenu layout, (ia{sv}av): each child is a node in a variant.
struct DBusMenuNode {
  int id = 0;
  VariantDict properties;
  std::vector<DBusMenuNode> children;
};

// An entry's properties as GetGroupProperties gives them, (ia{sv}).
struct DBusMenuEntryProperties {
  int id = 0;
  VariantDict properties;
};

// One event of an EventGroup call, (isvu).
struct DBusMenuEvent {
  int id = 0;
  QString eventId;
  QDBusVariant data;
  uint timestamp = 0;
};

// Tells QtDBus the types above that go into a variant or a reply, and the a{sv} they carry; each
// call after the first does nothing.
void RegisterStatusNotifierTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const DBusPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& toolTip);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuNode& node);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuNode& node);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEntryProperties& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEntryProperties& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

}  // namespace Platform::Linux

Q_DECLARE_METATYPE(Platform::Linux::DBusPixmap)
Q_DECLARE_METATYPE(Platform::Linux::DBusToolTip)
Q_DECLARE_METATYPE(Platform::Linux::DBusMenuNode)
Q_DECLARE_METATYPE(Platform::Linux::DBusMenuEntryProperties)
