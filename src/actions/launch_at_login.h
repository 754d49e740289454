#pragma once

#include "platform/application.h"
#include "platform/debug_log.h"
#include "platform/login_items.h"

namespace PModule {

// Adds the application to the login items ("Launch Plovix", after the last entry), or removes
// every entry that starts an application of the same file name, letter case ignored. Without a
// known application file it does nothing.
void LaunchAtLogin(bool enable, const Platform::Application& application,
                   Platform::LoginItems& loginItems, Platform::DebugLog& log);

}  // namespace PModule
