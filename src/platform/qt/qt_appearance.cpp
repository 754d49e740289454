#include "platform/qt/qt_appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

#ifndef Q_OS_MACOS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace Platform::Qt {
namespace {

#ifndef Q_OS_MACOS
// The portal's org.freedesktop.appearance color-scheme: 1 prefers dark, 2 prefers light,
// 0 states no preference; none where no portal answers.
std::optional<uint> PortalColorScheme() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"),
      QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
  call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  // A short wait: the icon must not hold up the menu when no portal answers.
  constexpr int kTimeoutMs = 250;
  const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return std::nullopt;
  }
  QVariant value = reply.arguments().first();
  // The value comes wrapped in one or two variants, depending on the portal's version.
  while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  return scheme;
}

#endif

bool PaletteIsDark() {
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightness() < 128;
}

}  // namespace

bool QtAppearance::IsDarkMode() const {
#ifndef Q_OS_MACOS
  if (!mPortalScheme) {
    mPortalScheme = PortalColorScheme();
    QTimer::singleShot(0, &mForget, [this] { mPortalScheme.reset(); });
  }
  // A portal speaks for the desktop: its "no preference" is the desktop's own setting too.
  if (const auto scheme = *mPortalScheme) {
    return *scheme == 0 ? PaletteIsDark() : *scheme == 1;
  }
#endif
  if (mDesktopPrefersDark) {
    if (const auto dark = mDesktopPrefersDark()) return *dark;
  }
  return PaletteIsDark();
}

}  // namespace Platform::Qt
