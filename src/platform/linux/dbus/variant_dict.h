#pragma once

#include <QDBusArgument>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace Platform::Linux {

// An a{sv} in the order its entries were added: QVariantMap would sort them, and the panels'
// copies of the menu, like the tests, read them as they come.
struct VariantDict {
  std::vector<std::pair<QString, QVariant>> entries;

  void Add(QString key, QVariant value) { entries.emplace_back(std::move(key), std::move(value)); }
  // The value under the key; an invalid one when there is none.
  QVariant Value(const QString& key) const;
};

// Tells QtDBus the type, so that it goes into a variant, a reply or a signal; each call after
// the first does nothing.
void RegisterVariantDict();

QDBusArgument& operator<<(QDBusArgument& argument, const VariantDict& dict);
const QDBusArgument& operator>>(const QDBusArgument& argument, VariantDict& dict);

}  // namespace Platform::Linux

Q_DECLARE_METATYPE(Platform::Linux::VariantDict)
