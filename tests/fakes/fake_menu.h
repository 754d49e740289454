#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/menu.h"

namespace Fakes {

class FakeMenu : public Platform::Menu {
 public:
  explicit FakeMenu(std::string menuTitle) : title(std::move(menuTitle)) {}

  void AddItem(std::shared_ptr<Platform::MenuItem> item) override {
    items.push_back(std::move(item));
  }
  std::int64_t NumberOfItems() const override { return static_cast<std::int64_t>(items.size()); }
  std::shared_ptr<Platform::MenuItem> Item(std::int64_t index) const override {
    return items.at(static_cast<std::size_t>(index));
  }

  std::string title;
  std::vector<std::shared_ptr<Platform::MenuItem>> items;
};

}  // namespace Fakes
