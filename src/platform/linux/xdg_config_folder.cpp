#include "platform/linux/xdg_config_folder.h"

#include "platform/linux/home_folder.h"

namespace Platform::Linux {

std::filesystem::path XdgConfigFolder::ApplicationData() const {
  return XdgBaseFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace Platform::Linux
