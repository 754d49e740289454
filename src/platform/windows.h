#pragma once

#include <memory>

#include "platform/window.h"
#include "platform/window_properties.h"

namespace Platform {

// Makes windows.
class Windows {
 public:
  virtual ~Windows() = default;

  // A new window with its design-time properties applied, not yet shown.
  virtual std::shared_ptr<Window> NewWindow(const WindowProperties& properties) = 0;
};

}  // namespace Platform
