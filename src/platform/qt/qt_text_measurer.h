#pragma once

#include "platform/text_measurer.h"

namespace Platform::Qt {

class QtTextMeasurer : public TextMeasurer {
 public:
  double StringWidth(const std::string& font, double size, const std::string& text) override;
  double StringHeight(const std::string& font, double size, const std::string& text,
                      double wrapWidth) override;
};

}  // namespace Platform::Qt
