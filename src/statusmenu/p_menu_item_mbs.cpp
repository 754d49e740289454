#include "statusmenu/p_menu_item_mbs.h"

#include <string>

namespace PModule {

void PMenuItemMBS::Event_Action() {
  mLog.Write("You chose menu item number " + std::to_string(Tag()));
  if (mItemClicked) mItemClicked(*this);
}

}  // namespace PModule
