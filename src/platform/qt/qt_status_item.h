#pragma once

#include <QSystemTrayIcon>

#include "platform/status_item.h"

namespace Platform::Qt {

// The status item as a tray icon: a StatusNotifierItem where the desktop has a watcher for them,
// else an icon in the XEmbed tray, the menu bar's status area on macOS.
class QtStatusItem : public StatusItem {
 public:
  QtStatusItem();

  bool CreateMenu(float length) override;
  void SetToolTip(const std::string& text) override;
  void SetHighlightMode(bool highlight) override;
  void SetMenu(std::shared_ptr<Menu> menu) override;
  void SetImage(std::shared_ptr<Image> image) override;
  void SetAlternateImage(std::shared_ptr<Image> image) override;

 private:
  QSystemTrayIcon mTray;
  bool mPlaced = false;
  std::shared_ptr<Menu> mMenu;
  std::shared_ptr<Image> mImage;
  std::shared_ptr<Image> mAlternateImage;
};

}  // namespace Platform::Qt
