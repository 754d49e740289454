#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_controls.h"
#include "platform/window.h"
#include "platform/windows.h"

namespace Fakes {

// A window that records its properties and its controls in the order they were added.
class FakeWindow : public Platform::Window {
 public:
  explicit FakeWindow(Platform::WindowProperties initial) : properties(std::move(initial)) {}

  std::shared_ptr<Platform::CheckBox> AddCheckBox(
      const Platform::ControlProperties& control) override {
    checkBoxes.push_back(std::make_shared<FakeCheckBox>(control));
    order.push_back("check box " + control.name);
    return checkBoxes.back();
  }
  std::shared_ptr<Platform::Label> AddLabel(const Platform::ControlProperties& control) override {
    labels.push_back(std::make_shared<FakeLabel>(control));
    order.push_back("label " + control.name);
    return labels.back();
  }
  std::shared_ptr<Platform::PushButton> AddPushButton(
      const Platform::ControlProperties& control) override {
    buttons.push_back(std::make_shared<FakePushButton>(control));
    order.push_back("push button " + control.name);
    return buttons.back();
  }
  void Show() override {
    ++shown;
    visible = true;
  }
  // As the title bar's close button does.
  void Close() override {
    if (closed) return;
    visible = false;
    closed = true;
    if (closedHandler) closedHandler();
  }
  void SetClosedHandler(std::function<void()> handler) override {
    closedHandler = std::move(handler);
  }

  FakeCheckBox& CheckBoxNamed(const std::string& name) { return *Named(checkBoxes, name); }
  FakeLabel& LabelNamed(const std::string& name) { return *Named(labels, name); }
  FakePushButton& ButtonNamed(const std::string& name) { return *Named(buttons, name); }

  Platform::WindowProperties properties;
  std::vector<std::string> order;
  std::vector<std::shared_ptr<FakeCheckBox>> checkBoxes;
  std::vector<std::shared_ptr<FakeLabel>> labels;
  std::vector<std::shared_ptr<FakePushButton>> buttons;
  int shown = 0;
  bool visible = false;
  bool closed = false;
  std::function<void()> closedHandler;

 private:
  template <typename Control>
  static std::shared_ptr<Control> Named(const std::vector<std::shared_ptr<Control>>& controls,
                                        const std::string& name) {
    for (const auto& control : controls) {
      if (control->properties.name == name) return control;
    }
    throw std::logic_error("no control named " + name);
  }
};

// Keeps every window it made, so that a test can look at closed ones too.
class FakeWindows : public Platform::Windows {
 public:
  std::shared_ptr<Platform::Window> NewWindow(
      const Platform::WindowProperties& properties) override {
    made.push_back(std::make_shared<FakeWindow>(properties));
    return made.back();
  }
  FakeWindow& Last() { return *made.at(made.size() - 1); }

  std::vector<std::shared_ptr<FakeWindow>> made;
};

}  // namespace Fakes
