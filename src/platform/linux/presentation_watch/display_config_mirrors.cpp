#include "platform/linux/presentation_watch/display_config_mirrors.h"

#include <QDBusArgument>
#include <QString>

namespace Platform::Linux {
namespace {

// Serial, monitors, logical monitors and properties, as mutter has answered since GNOME 3.26.
constexpr QLatin1StringView kSignature{"ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}"};
// Far more than a computer drives; an answer that lists more is not read any further.
constexpr std::size_t kMostMonitors = 64;

MonitorSpec ReadSpec(const QDBusArgument& argument) {
  QString connector;
  QString vendor;
  QString product;
  QString serial;
  argument.beginStructure();
  argument >> connector >> vendor >> product >> serial;
  argument.endStructure();
  return {connector.toStdString(), vendor.toStdString(), product.toStdString(),
          serial.toStdString()};
}

// The monitors, each once; what a monitor has besides its name (modes, properties) is skipped.
std::optional<std::set<MonitorSpec>> Monitors(const QDBusArgument& argument) {
  std::set<MonitorSpec> monitors;
  argument.beginArray();
  while (!argument.atEnd()) {
    if (monitors.size() == kMostMonitors) return std::nullopt;
    argument.beginStructure();
    const bool added = monitors.insert(ReadSpec(argument)).second;
    argument.endStructure();
    if (!added) return std::nullopt;
  }
  argument.endArray();
  return monitors;
}

}  // namespace

std::optional<std::vector<MirrorSet>> DisplayConfigMirrors(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != kSignature) {
    return std::nullopt;
  }
  const QList<QVariant> arguments = reply.arguments();
  std::optional<std::set<MonitorSpec>> unplaced =
      Monitors(qvariant_cast<QDBusArgument>(arguments.at(1)));
  if (!unplaced) return std::nullopt;

  // Every monitor in at most one logical monitor, and only monitors that mutter has listed.
  std::vector<MirrorSet> mirrors;
  const QDBusArgument logical = qvariant_cast<QDBusArgument>(arguments.at(2));
  std::size_t count = 0;
  logical.beginArray();
  while (!logical.atEnd()) {
    if (++count > kMostMonitors) return std::nullopt;
    qint32 x = 0;
    qint32 y = 0;
    double scale = 0;
    quint32 transform = 0;
    bool primary = false;
    logical.beginStructure();
    logical >> x >> y >> scale >> transform >> primary;
    MirrorSet shown;
    logical.beginArray();
    while (!logical.atEnd()) {
      const MonitorSpec spec = ReadSpec(logical);
      if (unplaced->erase(spec) == 0) return std::nullopt;
      shown.insert(spec);
    }
    logical.endArray();
    logical.endStructure();
    if (shown.size() > 1) mirrors.push_back(std::move(shown));
  }
  logical.endArray();
  return mirrors;
}

}  // namespace Platform::Linux
