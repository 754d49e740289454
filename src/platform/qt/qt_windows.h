#pragma once

#include "platform/windows.h"

namespace Platform::Qt {

class QtWindows : public Windows {
 public:
  std::shared_ptr<Window> NewWindow(const WindowProperties& properties) override;
};

}  // namespace Platform::Qt
