#pragma once

#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/menu.h"

namespace Platform {

// The application's item in the system status bar (the tray on Linux).
class StatusItem {
 public:
  virtual ~StatusItem() = default;

  // Places the item in the status bar; a length of -1 lets its width follow its icon. Reports
  // whether the system took it.
  virtual bool CreateMenu(float length) = 0;
  virtual void SetToolTip(const std::string& text) = 0;
  // Whether the item is drawn highlighted while its menu is open.
  virtual void SetHighlightMode(bool highlight) = 0;
  // The menu that a click on the item opens.
  virtual void SetMenu(std::shared_ptr<Menu> menu) = 0;
  virtual void SetImage(std::shared_ptr<Image> image) = 0;
  // The image shown while the item is highlighted.
  virtual void SetAlternateImage(std::shared_ptr<Image> image) = 0;
};

}  // namespace Platform
