#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/status_item.h"

namespace Fakes {

class FakeStatusItem : public Platform::StatusItem {
 public:
  bool CreateMenu(float length) override {
    createMenuLength = length;
    return createMenuResult;
  }
  void SetToolTip(const std::string& text) override { toolTip = text; }
  void SetHighlightMode(bool highlight) override { highlightMode = highlight; }
  void SetMenu(std::shared_ptr<Platform::Menu> newMenu) override { menu = std::move(newMenu); }
  void SetImage(std::shared_ptr<Platform::Image> newImage) override {
    image = std::move(newImage);
    ++imagesSet;
  }
  void SetAlternateImage(std::shared_ptr<Platform::Image> newImage) override {
    alternateImage = std::move(newImage);
  }

  bool createMenuResult = true;
  std::optional<float> createMenuLength;
  std::string toolTip;
  std::optional<bool> highlightMode;
  std::shared_ptr<Platform::Menu> menu;
  std::shared_ptr<Platform::Image> image;
  std::shared_ptr<Platform::Image> alternateImage;
  int imagesSet = 0;
};

}  // namespace Fakes
