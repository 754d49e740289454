#pragma once

#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/menu.h"
#include "platform/native_menu_item.h"
#include "platform/picture.h"
#include "platform/status_item.h"

namespace Platform {

// Makes the objects of the status bar: the item, its menu, the menu's entries and the images.
class StatusBar {
 public:
  virtual ~StatusBar() = default;

  virtual std::shared_ptr<StatusItem> NewStatusItem() = 0;
  virtual std::shared_ptr<Menu> NewMenu(const std::string& title) = 0;
  virtual std::unique_ptr<NativeMenuItem> NewNativeMenuItem(const std::string& title,
                                                            const std::string& keyEquivalent) = 0;
  // An image of the picture as it is, without a mask.
  virtual std::shared_ptr<Image> NewImage(std::shared_ptr<Picture> picture) = 0;
};

}  // namespace Platform
