#include "platform/qt/qt_status_bar.h"

#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_native_menu_item.h"
#include "platform/qt/qt_picture.h"
#include "platform/qt/qt_status_item.h"

namespace Platform::Qt {

std::shared_ptr<StatusItem> QtStatusBar::NewStatusItem() {
  return std::make_shared<QtStatusItem>();
}

std::shared_ptr<Menu> QtStatusBar::NewMenu(const std::string& title) {
  return std::make_shared<QtMenu>(title);
}

std::unique_ptr<NativeMenuItem> QtStatusBar::NewNativeMenuItem(const std::string& title,
                                                               const std::string& keyEquivalent) {
  auto item = std::make_unique<QtNativeMenuItem>();
  item->CreateMenuItem(title, keyEquivalent);
  return item;
}

std::shared_ptr<Image> QtStatusBar::NewImage(std::shared_ptr<Picture> picture) {
  const auto* qtPicture = dynamic_cast<const QtPicture*>(picture.get());
  return std::make_shared<QtImage>(qtPicture != nullptr ? qtPicture->Icon() : QIcon());
}

}  // namespace Platform::Qt
