#pragma once

#include <functional>
#include <memory>

#include "platform/debug_log.h"
#include "platform/menu_item.h"

namespace PModule {

// Every entry of the status menu. Choosing it writes a line to the debug log and raises
// ItemClicked.
class PMenuItemMBS : public Platform::MenuItem {
 public:
  using ItemClickedHandler = std::function<void(Platform::MenuItem& item)>;

  PMenuItemMBS(std::unique_ptr<Platform::NativeMenuItem> native, Platform::DebugLog& log)
      : Platform::MenuItem(std::move(native)), mLog(log) {}

  // Attaches the one handler of ItemClicked, replacing any earlier one.
  void AddItemClickedHandler(ItemClickedHandler handler) { mItemClicked = std::move(handler); }

 protected:
  void Event_Action() override;

 private:
  Platform::DebugLog& mLog;
  ItemClickedHandler mItemClicked;
};

}  // namespace PModule
