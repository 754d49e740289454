#include "platform/qt/qt_status_item.h"

#include <QCursor>
#include <QTimer>

#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_picture.h"

namespace Platform::Qt {
namespace {

constexpr const char* kNoStatusArea =
    "Plovix is running, but this desktop shows no status icons, so its icon and menu cannot "
    "appear.\n\nOn GNOME, install and enable the AppIndicator extension (the package "
    "gnome-shell-extension-appindicator). On other desktops, add a system tray or status "
    "notifier area to the panel.\n\nPlovix's icon appears as soon as there is one.";

// Once per run: the icon shows by itself when a tray comes.
void TellNoStatusArea() {
  static bool told = false;
  if (told) return;
  told = true;
  // After the start has finished, so that the menu is ready when the tray comes.
  QTimer::singleShot(0, [] { QtMessageBox().Show(kNoStatusArea); });
}

}  // namespace

QtStatusItem::QtStatusItem() {
#ifndef Q_OS_MACOS
  // A status item opens its menu on any click; Qt's tray opens it only on the right button.
  QObject::connect(&mTray, &QSystemTrayIcon::activated,
                   [this](QSystemTrayIcon::ActivationReason r) {
                     if (r != QSystemTrayIcon::Trigger) return;
                     if (auto* menu = dynamic_cast<QtMenu*>(mMenu.get()))
                       menu->Widget().popup(QCursor::pos());
                   });
#endif
}

// The tray sizes its icons itself. Qt shows an item only once it has an icon.
bool QtStatusItem::CreateMenu(float /*length*/) {
  mPlaced = true;
  if (!mTray.icon().isNull()) mTray.show();
  const bool available = QSystemTrayIcon::isSystemTrayAvailable();
  if (!available) TellNoStatusArea();
  return available;
}

void QtStatusItem::SetToolTip(const std::string& text) {
  mTray.setToolTip(QString::fromStdString(text));
}

// The status area highlights an item while its menu is open by itself.
void QtStatusItem::SetHighlightMode(bool /*highlight*/) {}

void QtStatusItem::SetMenu(std::shared_ptr<Menu> menu) {
  mMenu = std::move(menu);
  auto* qtMenu = dynamic_cast<QtMenu*>(mMenu.get());
  mTray.setContextMenu(qtMenu != nullptr ? &qtMenu->Widget() : nullptr);
}

void QtStatusItem::SetImage(std::shared_ptr<Image> image) {
  mImage = std::move(image);
  const auto* qtImage = dynamic_cast<const QtImage*>(mImage.get());
  mTray.setIcon(qtImage != nullptr ? qtImage->Icon() : QIcon());
  if (mPlaced && !mTray.isVisible() && !mTray.icon().isNull()) mTray.show();
}

// Qt shows one icon whether or not the menu is open; the image is kept as the caller set it.
void QtStatusItem::SetAlternateImage(std::shared_ptr<Image> image) {
  mAlternateImage = std::move(image);
}

}  // namespace Platform::Qt
