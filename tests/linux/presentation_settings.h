#pragma once

#include <string>

#include "linux/linux_session.h"

namespace Support {

// The user's own values of the GNOME, MATE and Xfce settings presentation mode changes, in a
// private session.
constexpr const char* kBanners = "/org/gnome/desktop/notifications/show-banners";
constexpr const char* kExtensions = "/org/gnome/shell/disabled-extensions";
constexpr const char* kMateDnd = "/org/mate/notification-daemon/do-not-disturb";

// The same start for every case: no user values but one disabled extension of the user's own and
// Xfce's desktop icons shown (style 2), with xfconfd running as in an Xfce session.
void ResetPresentationSettings(const LinuxSession& session);

// What the user sees of every setting presentation mode changes, as one line.
std::string PresentationSettings(const LinuxSession& session);

// That line after ResetPresentationSettings.
constexpr const char* kSettingsAtStart =
    "banners  | mate  | extensions ['apps@example.org'] | xfce dnd (failed) | xfce icons 2";

}  // namespace Support
