#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/check_box.h"
#include "platform/control_properties.h"
#include "platform/label.h"
#include "platform/push_button.h"

namespace Fakes {

// A check box that a test can click as a user would.
class FakeCheckBox : public Platform::CheckBox {
 public:
  explicit FakeCheckBox(Platform::ControlProperties initial)
      : properties(std::move(initial)), state(properties.state) {}

  std::int64_t State() const override { return state; }
  void SetState(std::int64_t newState) override { state = newState; }
  void SetActionHandler(std::function<void()> handler) override { action = std::move(handler); }

  // The user clicks the box: its state flips, then its action runs.
  void Click() {
    state = state == 1 ? 0 : 1;
    if (action) action();
  }

  Platform::ControlProperties properties;
  std::int64_t state;
  std::function<void()> action;
};

class FakePushButton : public Platform::PushButton {
 public:
  explicit FakePushButton(Platform::ControlProperties initial) : properties(std::move(initial)) {}

  void SetActionHandler(std::function<void()> handler) override { action = std::move(handler); }
  void Press() {
    if (action) action();
  }

  Platform::ControlProperties properties;
  std::function<void()> action;
};

// A label whose mouse events a test can deliver.
class FakeLabel : public Platform::Label {
 public:
  explicit FakeLabel(Platform::ControlProperties initial)
      : properties(std::move(initial)),
        textColor(properties.textColor),
        underline(properties.underline),
        width(properties.width),
        height(properties.height) {}

  std::string Text() const override { return properties.text; }
  std::string TextFont() const override { return properties.textFont; }
  double TextSize() const override { return properties.textSize; }
  void SetTextColor(Platform::Color color) override { textColor = color; }
  void SetUnderline(bool newUnderline) override { underline = newUnderline; }
  int Left() const override { return properties.left; }
  int Top() const override { return properties.top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  void SetWidth(int newWidth) override { width = newWidth; }
  void SetHeight(int newHeight) override { height = newHeight; }
  void SetEventReceiver(Platform::LabelEvents* newReceiver) override { receiver = newReceiver; }

  Platform::LabelEvents& Receiver() {
    if (receiver == nullptr) throw std::logic_error("no receiver of the label's events");
    return *receiver;
  }

  Platform::ControlProperties properties;
  Platform::Color textColor;
  bool underline;
  int width;
  int height;
  Platform::LabelEvents* receiver = nullptr;
};

}  // namespace Fakes
