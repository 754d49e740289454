#pragma once

#include "platform/appearance.h"

namespace Platform::Qt {

// Dark when the desktop prefers a dark appearance: the XDG desktop portal's colour scheme where a
// portal answers (Linux), else GNOME's own colour scheme in a GNOME session, else a dark window
// colour in the application's palette.
class QtAppearance : public Appearance {
 public:
  bool IsDarkMode() const override;
};

}  // namespace Platform::Qt
