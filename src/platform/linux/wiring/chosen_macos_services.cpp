#include "platform/linux/wiring/chosen_services.h"
#include "platform/macos/wiring/macos_services.h"

namespace Platform::Linux {

// The macOS services in the Linux application; the desktop's own services still give the
// appearance.
std::unique_ptr<SystemServices> MakeChosenServices(LazyDesktopServices& /*desktop*/,
                                                   const DataFolder& /*configFolder*/,
                                                   Files& /*files*/) {
  return std::make_unique<MacOS::MacosServices>();
}

}  // namespace Platform::Linux
