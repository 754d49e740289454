#pragma once

#include <memory>

#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/linux/lazy_desktop_services.h"
#include "platform/wiring/system_services.h"

namespace Platform::Linux {

// The services the build chose for the Linux desktop (PLOVIX_SERVICES): each choice is a source of
// its own, and the build compiles one. What is handed in outlives them.
std::unique_ptr<SystemServices> MakeChosenServices(LazyDesktopServices& desktop,
                                                   const DataFolder& configFolder, Files& files);

}  // namespace Platform::Linux
