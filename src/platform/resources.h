#pragma once

#include <memory>
#include <string>

#include "platform/picture.h"

namespace Platform {

// The application's own files that are shipped beside it, not built into the executable.
class Resources {
 public:
  virtual ~Resources() = default;

  // The picture of that name, or nothing when it cannot be loaded.
  virtual std::shared_ptr<Picture> OpenPicture(const std::string& name) = 0;
};

}  // namespace Platform
