#pragma once

#include "platform/data_folder.h"

namespace Platform::Linux {

// The XDG base directory for configuration: $XDG_CONFIG_HOME, else ~/.config.
class XdgConfigFolder : public DataFolder {
 public:
  std::filesystem::path ApplicationData() const override;
};

}  // namespace Platform::Linux
