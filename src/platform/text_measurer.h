#pragma once

#include <string>

namespace Platform {

// Measures text as it would be drawn, without drawing it.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // Font "System" at size 0 is the system font at the platform's default size.
  virtual double StringWidth(const std::string& font, double size, const std::string& text) = 0;
  // The height of the text wrapped at wrapWidth points.
  virtual double StringHeight(const std::string& font, double size, const std::string& text,
                              double wrapWidth) = 0;
};

}  // namespace Platform
