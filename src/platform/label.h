#pragma once

#include <cstdint>
#include <string>

#include "platform/color.h"

namespace Platform {

// What a label reports of the mouse. Positions are in points from the label's top-left corner.
class LabelEvents {
 public:
  virtual ~LabelEvents() = default;
  virtual void Event_MouseEnter() = 0;
  virtual void Event_MouseExit() = 0;
  // True claims the press, so that the release comes to this label too.
  virtual bool Event_MouseDown(std::int64_t x, std::int64_t y) = 0;
  virtual void Event_MouseUp(std::int64_t x, std::int64_t y) = 0;
};

// A line of text in a window.
class Label {
 public:
  virtual ~Label() = default;

  virtual std::string Text() const = 0;
  virtual std::string TextFont() const = 0;
  virtual double TextSize() const = 0;
  virtual void SetTextColor(Color color) = 0;
  virtual void SetUnderline(bool underline) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;

  // Where the label sends its mouse events; the receiver outlives the label.
  virtual void SetEventReceiver(LabelEvents* receiver) = 0;
};

}  // namespace Platform
