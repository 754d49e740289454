#pragma once

#include <functional>
#include <memory>

#include "platform/check_box.h"
#include "platform/control_properties.h"
#include "platform/label.h"
#include "platform/push_button.h"

namespace Platform {

// A window under construction or on the screen. Controls are added in tab order of creation.
class Window {
 public:
  virtual ~Window() = default;

  virtual std::shared_ptr<CheckBox> AddCheckBox(const ControlProperties& properties) = 0;
  virtual std::shared_ptr<Label> AddLabel(const ControlProperties& properties) = 0;
  virtual std::shared_ptr<PushButton> AddPushButton(const ControlProperties& properties) = 0;

  // Shows the window and brings it to the front.
  virtual void Show() = 0;
  // Closes the window, as its title bar's close button does.
  virtual void Close() = 0;
  // Called once the window has closed, however it was closed. The window object stays valid
  // until the handler has returned.
  virtual void SetClosedHandler(std::function<void()> handler) = 0;
};

}  // namespace Platform
