#include "platform/qt/qt_menu.h"

#include <stdexcept>

#include "platform/qt/qt_native_menu_item.h"

namespace Platform::Qt {

QtMenu::QtMenu(const std::string& title) : mMenu(QString::fromStdString(title)) {}

void QtMenu::AddItem(std::shared_ptr<MenuItem> item) {
  auto* native = dynamic_cast<QtNativeMenuItem*>(&item->Native());
  if (native == nullptr) throw std::invalid_argument("The menu entry was not made by Qt.");
  mMenu.addAction(&native->Action());
  mItems.push_back(std::move(item));
}

std::int64_t QtMenu::NumberOfItems() const {
  return static_cast<std::int64_t>(mItems.size());
}

std::shared_ptr<MenuItem> QtMenu::Item(std::int64_t index) const {
  return mItems.at(static_cast<std::size_t>(index));
}

}  // namespace Platform::Qt
