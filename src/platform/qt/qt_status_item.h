#pragma once

#include <QString>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/status_item.h"

namespace Platform::Qt {

class QtStatusNotifier;

// The status item: on Linux a StatusNotifierItem of Plovix's own whenever the panel has a
// watcher for them, else an icon in the XEmbed tray; the menu bar's status area on macOS.
class QtStatusItem : public StatusItem {
 public:
  QtStatusItem();
  ~QtStatusItem() override;

  bool CreateMenu(float length) override;
  void SetToolTip(const std::string& text) override;
  void SetHighlightMode(bool highlight) override;
  void SetMenu(std::shared_ptr<Menu> menu) override;
  void SetImage(std::shared_ptr<Image> image) override;
  void SetAlternateImage(std::shared_ptr<Image> image) override;

 private:
  // The Qt tray icon: made when it is needed, shown once it has an icon.
  void ShowTray();
  QMenu* MenuWidget() const;
  QIcon Icon() const;

  std::unique_ptr<QSystemTrayIcon> mTray;
#ifndef Q_OS_MACOS
  std::unique_ptr<QtStatusNotifier> mNotifier;
#endif
  bool mPlaced = false;
  QString mToolTip;
  std::shared_ptr<Menu> mMenu;
  std::shared_ptr<Image> mImage;
};

}  // namespace Platform::Qt
