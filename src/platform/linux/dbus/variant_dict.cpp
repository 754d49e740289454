/*
 * Gives VariantDict its lookup, its one-time registration with QtDBus and its marshalling as
 * a{sv}, keeping the entries' order in both directions.
 */
#include "platform/linux/dbus/variant_dict.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <mutex>

namespace Platform::Linux {

QVariant VariantDict::Value(const QString& key) const {
  // Linear search; with a repeated key, the first entry wins.
  for (const auto& [name, value] : entries) {
    if (name == key) return value;
  }
  return {};
}

void RegisterVariantDict() {
  static std::once_flag registered;
  std::call_once(registered, [] { qDBusRegisterMetaType<VariantDict>(); });
}

QDBusArgument& operator<<(QDBusArgument& argument, const VariantDict& dict) {
  argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
  for (const auto& [key, value] : dict.entries) {
    argument.beginMapEntry();
    // Each value is wrapped in QDBusVariant so that it goes out as v, carrying its own type
    // inside.
    argument << key << QDBusVariant(value);
    argument.endMapEntry();
  }
  argument.endMap();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, VariantDict& dict) {
  // Cleared first, so reading into a filled dict replaces its entries rather than appending to
  // them.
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

}  // namespace Platform::Linux
