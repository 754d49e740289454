#pragma once

#include "platform/status_bar.h"

namespace Platform::Qt {

class QtStatusBar : public StatusBar {
 public:
  std::shared_ptr<StatusItem> NewStatusItem() override;
  std::shared_ptr<Menu> NewMenu(const std::string& title) override;
  std::unique_ptr<NativeMenuItem> NewNativeMenuItem(const std::string& title,
                                                    const std::string& keyEquivalent) override;
  std::shared_ptr<Image> NewImage(std::shared_ptr<Picture> picture) override;
};

}  // namespace Platform::Qt
