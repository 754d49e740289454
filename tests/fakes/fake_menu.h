#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_native_menu_item.h"
#include "platform/menu.h"

namespace Fakes {

class FakeMenu : public Platform::Menu {
 public:
  explicit FakeMenu(std::string menuTitle) : title(std::move(menuTitle)) {}

  void AddItem(std::shared_ptr<Platform::MenuItem> item) override {
    if (static_cast<std::int64_t>(items.size()) == foreignEntryAt) {
      // An entry of another kind in its place, as a menu that someone else filled would hold.
      auto native = std::make_unique<FakeNativeMenuItem>();
      native->tag = item->Tag();
      item = std::make_shared<Platform::MenuItem>(std::move(native));
    }
    items.push_back(std::move(item));
  }
  std::int64_t NumberOfItems() const override { return static_cast<std::int64_t>(items.size()); }
  std::shared_ptr<Platform::MenuItem> Item(std::int64_t index) const override {
    return items.at(static_cast<std::size_t>(index));
  }

  std::string title;
  // The position at which the menu holds a plain entry instead of the one added; none when -1.
  std::int64_t foreignEntryAt = -1;
  std::vector<std::shared_ptr<Platform::MenuItem>> items;
};

}  // namespace Fakes
