#pragma once

#include <string>

#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// Shows a notification on the desktop as Plovix, through the desktop's notification server
// (org.freedesktop.Notifications); it does not wait for the server's answer.
void ShowDesktopNotification(const SessionBus& bus, const std::string& title,
                             const std::string& body);

}  // namespace Platform::Linux
