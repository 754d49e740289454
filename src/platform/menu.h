#pragma once

#include <cstdint>
#include <memory>

#include "platform/menu_item.h"

namespace Platform {

// A drop-down menu. It holds the very entry objects added to it.
class Menu {
 public:
  virtual ~Menu() = default;

  // Adds the entry as the last one.
  virtual void AddItem(std::shared_ptr<MenuItem> item) = 0;
  // The number of entries, separators included.
  virtual std::int64_t NumberOfItems() const = 0;
  // The entry at a position counted from 0.
  virtual std::shared_ptr<MenuItem> Item(std::int64_t index) const = 0;
};

}  // namespace Platform
