#include "platform/qt/qt_status_item.h"

#include <QCursor>

#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_picture.h"

namespace Platform::Qt {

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
  return QSystemTrayIcon::isSystemTrayAvailable();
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
