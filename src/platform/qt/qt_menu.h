#pragma once

#include <QMenu>
#include <vector>

#include "platform/menu.h"

namespace Platform::Qt {

class QtMenu : public Menu {
 public:
  explicit QtMenu(const std::string& title);

  void AddItem(std::shared_ptr<MenuItem> item) override;
  std::int64_t NumberOfItems() const override;
  std::shared_ptr<MenuItem> Item(std::int64_t index) const override;

  QMenu& Widget() { return mMenu; }

 private:
  QMenu mMenu;
  std::vector<std::shared_ptr<MenuItem>> mItems;
};

}  // namespace Platform::Qt
