#pragma once

#include "platform/appearance.h"

namespace Fakes {

class FakeAppearance : public Platform::Appearance {
 public:
  bool IsDarkMode() const override { return dark; }
  bool dark = false;
};

}  // namespace Fakes
