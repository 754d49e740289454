#pragma once

namespace Platform {

// An image the status item can show, made from a picture.
class Image {
 public:
  virtual ~Image() = default;
};

}  // namespace Platform
