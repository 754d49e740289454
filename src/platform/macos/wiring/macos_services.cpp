#include "platform/macos/wiring/macos_services.h"

namespace Platform::MacOS {

MacosServices::MacosServices()
    : mEngine(PLOVIX_OSASCRIPT), mLoginItems(PLOVIX_OSASCRIPT), mKeeper(PLOVIX_CAFFEINATE) {}

}  // namespace Platform::MacOS
