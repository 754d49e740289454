#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/label.h"
#include "platform/text_measurer.h"
#include "platform/url_opener.h"

namespace Settings {

// A label that behaves as a web link: link colour at rest, highlight colour under the mouse or
// while pressed, and a click on it opens its address. When it opens it sizes itself to its text.
class LinkLabel : public Platform::LabelEvents {
 public:
  LinkLabel(std::shared_ptr<Platform::Label> label, Platform::TextMeasurer& measurer,
            Platform::UrlOpener& urlOpener);
  LinkLabel(const LinkLabel&) = delete;
  LinkLabel& operator=(const LinkLabel&) = delete;
  ~LinkLabel() override;

  // Sizes the label to its text and gives it its link look; Left and Top stay.
  void Event_Open();
  void Event_MouseEnter() override;
  void Event_MouseExit() override;
  // Always claims the press, whatever the user's handler answers.
  bool Event_MouseDown(std::int64_t x, std::int64_t y) override;
  // Opens URL when the release is strictly inside the label.
  void Event_MouseUp(std::int64_t x, std::int64_t y) override;

  Platform::Label& Label() { return *mLabel; }

  std::string URL;
  Platform::Color LinkColor{0, 0, 255};
  Platform::Color HighlightColor{255, 0, 0};
  bool UnderlineLink = true;

  // Raised for the label's user after the label's own handling of the event of the same name.
  std::function<void()> Open;
  std::function<bool(std::int64_t x, std::int64_t y)> MouseDown;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;
  std::function<void(std::int64_t x, std::int64_t y)> MouseUp;

 private:
  std::shared_ptr<Platform::Label> mLabel;
  Platform::TextMeasurer& mMeasurer;
  Platform::UrlOpener& mUrlOpener;
};

}  // namespace Settings
