#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_menu.h"
#include "fakes/fake_native_menu_item.h"
#include "fakes/fake_status_item.h"
#include "platform/status_bar.h"

namespace Fakes {

// An image that shows which picture it was made from.
class FakeImage : public Platform::Image {
 public:
  explicit FakeImage(std::shared_ptr<Platform::Picture> imagePicture)
      : picture(std::move(imagePicture)) {}
  std::shared_ptr<Platform::Picture> picture;
};

// Makes fake status bar objects and keeps them for the test to inspect.
class FakeStatusBar : public Platform::StatusBar {
 public:
  std::shared_ptr<Platform::StatusItem> NewStatusItem() override {
    if (failStatusItem) throw std::runtime_error("no status bar");
    statusItems.push_back(std::make_shared<FakeStatusItem>());
    statusItems.back()->createMenuResult = placeStatusItems;
    return statusItems.back();
  }
  std::shared_ptr<Platform::Menu> NewMenu(const std::string& title) override {
    menus.push_back(std::make_shared<FakeMenu>(title));
    menus.back()->foreignEntryAt = foreignEntryAt;
    return menus.back();
  }
  std::unique_ptr<Platform::NativeMenuItem> NewNativeMenuItem(
      const std::string& title, const std::string& keyEquivalent) override {
    auto item = std::make_unique<FakeNativeMenuItem>();
    item->title = title;
    item->keyEquivalent = keyEquivalent;
    return item;
  }
  std::shared_ptr<Platform::Image> NewImage(std::shared_ptr<Platform::Picture> picture) override {
    return std::make_shared<FakeImage>(std::move(picture));
  }

  bool failStatusItem = false;
  // Where the new menus hold an entry of another kind than the one added; none when -1.
  std::int64_t foreignEntryAt = -1;
  // What CreateMenu of the new status items reports.
  bool placeStatusItems = true;
  std::vector<std::shared_ptr<FakeStatusItem>> statusItems;
  std::vector<std::shared_ptr<FakeMenu>> menus;
};

}  // namespace Fakes
