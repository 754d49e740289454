#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

class CheckBox {
 public:
  virtual ~CheckBox() = default;

  // 0 unchecked, 1 checked. Setting it from code raises no action.
  virtual std::int64_t State() const = 0;
  virtual void SetState(std::int64_t state) = 0;

  // Called on the main thread after the user changed the box, with the new state in place.
  virtual void SetActionHandler(std::function<void()> handler) = 0;
};

}  // namespace Platform
