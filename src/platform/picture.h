#pragma once

namespace Platform {

// A picture as loaded by the platform; the logic only passes it on.
class Picture {
 public:
  virtual ~Picture() = default;
};

}  // namespace Platform
