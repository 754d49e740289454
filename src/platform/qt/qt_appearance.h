#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "platform/appearance.h"

namespace Platform::Qt {

// Dark when the desktop prefers a dark appearance: the XDG desktop portal's colour scheme where a
// portal answers (Linux), else the desktop's own setting where it has one (GNOME's colour scheme),
// else a dark window colour in the application's palette.
class QtAppearance : public Appearance {
 public:
  using DesktopPreference = std::function<std::optional<bool>()>;
  explicit QtAppearance(DesktopPreference desktopPrefersDark = {})
      : mDesktopPrefersDark(std::move(desktopPrefersDark)) {}

  bool IsDarkMode() const override;

 private:
  DesktopPreference mDesktopPrefersDark;
#ifndef Q_OS_MACOS
  // The portal's answer, kept until the event loop turns: the status icon asks more than once
  // while it is set up, and each question is a round trip on the session bus.
  mutable std::optional<std::optional<unsigned>> mPortalScheme;
  mutable QObject mForget;
#endif
};

}  // namespace Platform::Qt
