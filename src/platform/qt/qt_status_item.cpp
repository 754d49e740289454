#include "platform/qt/qt_status_item.h"

#include <QCursor>
#include <QTimer>

#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_picture.h"

#ifndef Q_OS_MACOS
#include "platform/qt/qt_status_notifier.h"
#endif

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
#ifdef Q_OS_MACOS
  ShowTray();
#else
  // A panel with a StatusNotifierWatcher takes the place of the XEmbed tray, also when it comes
  // after Plovix; when it goes, the XEmbed tray (if there is one) shows the icon again.
  mNotifier = std::make_unique<QtStatusNotifier>([this](bool registered) {
    if (registered) {
      mTray.reset();
    } else if (mPlaced) {
      ShowTray();
    }
  });
#endif
}

QtStatusItem::~QtStatusItem() = default;

void QtStatusItem::ShowTray() {
  if (!mTray) {
    mTray = std::make_unique<QSystemTrayIcon>();
#ifndef Q_OS_MACOS
    // In an XEmbed tray the pointer is on the icon: a left click opens the menu there too, as
    // the right button does.
    QObject::connect(mTray.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       if (reason != QSystemTrayIcon::Trigger) return;
                       if (QMenu* menu = MenuWidget()) menu->popup(QCursor::pos());
                     });
#endif
    mTray->setContextMenu(MenuWidget());
    mTray->setToolTip(mToolTip);
    mTray->setIcon(Icon());
  }
  // Qt shows an item only once it has an icon.
  if (mPlaced && !mTray->isVisible() && !mTray->icon().isNull()) mTray->show();
}

QMenu* QtStatusItem::MenuWidget() const {
  auto* qtMenu = dynamic_cast<QtMenu*>(mMenu.get());
  return qtMenu != nullptr ? &qtMenu->Widget() : nullptr;
}

QIcon QtStatusItem::Icon() const {
  const auto* qtImage = dynamic_cast<const QtImage*>(mImage.get());
  return qtImage != nullptr ? qtImage->Icon() : QIcon();
}

// The tray sizes its icons itself.
bool QtStatusItem::CreateMenu(float /*length*/) {
  mPlaced = true;
#ifndef Q_OS_MACOS
  if (mNotifier->Registered()) return true;
#endif
  ShowTray();
  const bool available = QSystemTrayIcon::isSystemTrayAvailable();
  if (!available) TellNoStatusArea();
  return available;
}

void QtStatusItem::SetToolTip(const std::string& text) {
  mToolTip = QString::fromStdString(text);
  if (mTray) mTray->setToolTip(mToolTip);
#ifndef Q_OS_MACOS
  mNotifier->SetToolTip(mToolTip);
#endif
}

// The status area highlights an item while its menu is open by itself.
void QtStatusItem::SetHighlightMode(bool /*highlight*/) {}

void QtStatusItem::SetMenu(std::shared_ptr<Menu> menu) {
  mMenu = std::move(menu);
  if (mTray) mTray->setContextMenu(MenuWidget());
#ifndef Q_OS_MACOS
  mNotifier->SetMenu(MenuWidget());
#endif
}

void QtStatusItem::SetImage(std::shared_ptr<Image> image) {
  mImage = std::move(image);
#ifndef Q_OS_MACOS
  mNotifier->SetIcon(Icon());
#endif
  if (mTray) {
    mTray->setIcon(Icon());
    ShowTray();
  }
}

// Qt shows one icon whether or not the menu is open: the one SetImage gave.
void QtStatusItem::SetAlternateImage(std::shared_ptr<Image> /*image*/) {}

}  // namespace Platform::Qt
