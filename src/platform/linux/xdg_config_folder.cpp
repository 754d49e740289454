#include "platform/linux/xdg_config_folder.h"

#include <cstdlib>

#include "platform/linux/home_folder.h"

namespace Platform::Linux {

std::filesystem::path XdgConfigFolder::ApplicationData() const {
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr) {
    const std::filesystem::path path(config);
    if (path.is_absolute()) return path;
  }
  return HomeFolder() / ".config";
}

}  // namespace Platform::Linux
