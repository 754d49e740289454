#pragma once

#include "platform/resources.h"

namespace Platform::Qt {

// Pictures compiled into the executable (Qt's resource system), with their 2x variants.
class QtResources : public Resources {
 public:
  std::shared_ptr<Picture> OpenPicture(const std::string& name) override;
};

}  // namespace Platform::Qt
