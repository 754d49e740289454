#pragma once

namespace Platform {

// The desktop's light or dark appearance, asked afresh at each call.
class Appearance {
 public:
  virtual ~Appearance() = default;
  virtual bool IsDarkMode() const = 0;
};

}  // namespace Platform
