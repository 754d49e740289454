#pragma once

#include "platform/data_folder.h"

namespace Platform::MacOS {

// ~/Library/Application Support.
class ApplicationSupportFolder : public DataFolder {
 public:
  std::filesystem::path ApplicationData() const override;
};

}  // namespace Platform::MacOS
