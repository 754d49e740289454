#pragma once

#include <string>
#include <vector>

#include "platform/text_measurer.h"

namespace Fakes {

// Gives the sizes the test sets, and records what it was asked to measure.
class FakeTextMeasurer : public Platform::TextMeasurer {
 public:
  double StringWidth(const std::string& font, double size, const std::string& text) override {
    requests.push_back("width of '" + text + "' in " + font + " " + std::to_string(int(size)));
    return width;
  }
  double StringHeight(const std::string& font, double size, const std::string& text,
                      double wrapWidth) override {
    requests.push_back("height of '" + text + "' in " + font + " " + std::to_string(int(size)) +
                       " wrapped at " + std::to_string(int(wrapWidth)));
    return height;
  }

  double width = 80.9;
  double height = 16.7;
  std::vector<std::string> requests;
};

}  // namespace Fakes
