#pragma once

#include <functional>

namespace Platform {

class PushButton {
 public:
  virtual ~PushButton() = default;

  // Called on the main thread when the user pressed the button.
  virtual void SetActionHandler(std::function<void()> handler) = 0;
};

}  // namespace Platform
