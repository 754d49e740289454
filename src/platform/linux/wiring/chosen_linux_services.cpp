/*
 * Makes LinuxServices the chosen services, passing on the desktop services, the config folder and
 * the files exactly as handed in.
 */
#include "platform/linux/wiring/chosen_services.h"
#include "platform/linux/wiring/linux_services.h"

namespace Platform::Linux {

std::unique_ptr<SystemServices> MakeChosenServices(LazyDesktopServices& desktop,
                                                   const DataFolder& configFolder, Files& files) {
  return std::make_unique<LinuxServices>(desktop, configFolder, files);
}

}  // namespace Platform::Linux
