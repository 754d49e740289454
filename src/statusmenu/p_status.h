#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/appearance.h"
#include "platform/debug_log.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/status_item.h"
#include "statusmenu/menu_items_tag.h"
#include "statusmenu/p_menu_item_mbs.h"
#include "statusmenu/status_pictures.h"

namespace PModule {

// The status item in the status bar with its menu of nine entries, held for the whole run.
class PStatus {
 public:
  // Puts the item into the status bar with the icon for presentation mode off and builds the
  // whole menu.
  PStatus(Platform::StatusBar& statusBar, const Platform::Appearance& appearance,
          StatusPictures& pictures, Platform::DebugLog& log);
  PStatus(const PStatus&) = delete;
  PStatus& operator=(const PStatus&) = delete;

  void AddMenuSeparator();
  void AddMenuItem(const std::string& title, bool enabled, MenuItemsTag tag);
  void AddMenuItemWithCheck(const std::string& title, bool enabled, MenuItemsTag tag, bool marked);

  // Shows the icon for the presentation mode and the current appearance.
  void SetStatusImage(bool active);

  // Every entry added, separators included, in the order added.
  const std::vector<std::shared_ptr<Platform::MenuItem>>& MenuItems() const { return mMenuItems; }

  std::shared_ptr<Platform::Menu> Menu;

 private:
  std::shared_ptr<PMenuItemMBS> NewEntry();
  // An entry with a title, its enabled flag and its tag, not yet in the menu.
  std::shared_ptr<PMenuItemMBS> NewOrdinaryEntry(const std::string& title, bool enabled,
                                                 MenuItemsTag tag);
  void Append(std::shared_ptr<PMenuItemMBS> item);

  Platform::StatusBar& mStatusBar;
  const Platform::Appearance& mAppearance;
  StatusPictures& mPictures;
  Platform::DebugLog& mLog;
  std::shared_ptr<Platform::StatusItem> mStatusItem;
  std::vector<std::shared_ptr<Platform::MenuItem>> mMenuItems;
};

}  // namespace PModule
