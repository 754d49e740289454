#include "statusmenu/p_status.h"

#include <cstdint>

namespace PModule {
namespace {

// The status bar's variable length: the item is as wide as its icon.
constexpr float kVariableLength = -1.0F;

}  // namespace

PStatus::PStatus(Platform::StatusBar& statusBar, const Platform::Appearance& appearance,
                 StatusPictures& pictures, Platform::DebugLog& log)
    : mStatusBar(statusBar), mAppearance(appearance), mPictures(pictures), mLog(log) {
  mStatusItem = mStatusBar.NewStatusItem();
  // Whether the system placed the item changes nothing here: the menu is built all the same.
  mStatusItem->CreateMenu(kVariableLength);
  mStatusItem->SetToolTip("Dravel");
  mStatusItem->SetHighlightMode(true);
  SetStatusImage(false);
  Menu = mStatusBar.NewMenu("");

  AddMenuItem("Presentation Mode: Off", false, MenuItemsTag::ModeStatus);
  AddMenuItemWithCheck("Activate Presentation Mode", true, MenuItemsTag::ModeToggle, false);
  AddMenuSeparator();
  AddMenuItemWithCheck("Hide Desktop Icons", false, MenuItemsTag::HideDesktopIcons, true);
  AddMenuItemWithCheck("Disable Notifications", false, MenuItemsTag::DisableNotifications, true);
  AddMenuItemWithCheck("Hide Active Apps", false, MenuItemsTag::HideActiveApps, true);
  AddMenuSeparator();
  AddMenuItem("Settings ...", true, MenuItemsTag::Settings);
  AddMenuItem("Exit", true, MenuItemsTag::Exit);

  mStatusItem->SetMenu(Menu);
}

void PStatus::AddMenuSeparator() {
  auto item = NewEntry();
  item->CreateSeparator();
  Append(std::move(item));
}

void PStatus::AddMenuItem(const std::string& title, bool enabled, MenuItemsTag tag) {
  Append(NewOrdinaryEntry(title, enabled, tag));
}

void PStatus::AddMenuItemWithCheck(const std::string& title, bool enabled, MenuItemsTag tag,
                                   bool marked) {
  auto item = NewOrdinaryEntry(title, enabled, tag);
  item->SetState(marked ? 1 : 0);
  Append(std::move(item));
}

void PStatus::SetStatusImage(bool active) {
  const bool dark = mAppearance.IsDarkMode();
  auto picture = active
                     ? (dark ? mPictures.staticon_dark_active() : mPictures.staticon_light_active())
                     : (dark ? mPictures.staticon_dark() : mPictures.staticon_light());
  auto image = mStatusBar.NewImage(std::move(picture));
  mStatusItem->SetImage(image);
  mStatusItem->SetAlternateImage(image);
}

std::shared_ptr<PMenuItemMBS> PStatus::NewEntry() {
  return std::make_shared<PMenuItemMBS>(mStatusBar.NewNativeMenuItem("", ""), mLog);
}

std::shared_ptr<PMenuItemMBS> PStatus::NewOrdinaryEntry(const std::string& title, bool enabled,
                                                        MenuItemsTag tag) {
  auto item = NewEntry();
  item->CreateMenuItem(title, "");
  item->SetEnabled(enabled);
  item->SetTag(static_cast<std::int64_t>(tag));
  return item;
}

void PStatus::Append(std::shared_ptr<PMenuItemMBS> item) {
  mMenuItems.push_back(item);
  Menu->AddItem(std::move(item));
}

}  // namespace PModule
