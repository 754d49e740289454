#include "settings/link_label.h"

namespace Settings {
namespace {

// The text is measured unwrapped up to this width, more than any screen is wide.
constexpr double kWrapWidth = 2000;
// Room below the text for the underline and the descenders.
constexpr double kExtraHeight = 10;

}  // namespace

LinkLabel::LinkLabel(std::shared_ptr<Platform::Label> label, Platform::TextMeasurer& measurer,
                     Platform::UrlOpener& urlOpener)
    : mLabel(std::move(label)), mMeasurer(measurer), mUrlOpener(urlOpener) {
  mLabel->SetEventReceiver(this);
}

LinkLabel::~LinkLabel() {
  mLabel->SetEventReceiver(nullptr);
}

void LinkLabel::Event_Open() {
  const std::string font = mLabel->TextFont();
  const double size = mLabel->TextSize();
  const std::string text = mLabel->Text();
  mLabel->SetUnderline(UnderlineLink);
  mLabel->SetTextColor(LinkColor);
  // Converting to int truncates toward zero.
  mLabel->SetWidth(static_cast<int>(mMeasurer.StringWidth(font, size, text)));
  mLabel->SetHeight(
      static_cast<int>(mMeasurer.StringHeight(font, size, text, kWrapWidth) + kExtraHeight));
  if (Open) Open();
}

void LinkLabel::Event_MouseEnter() {
  mLabel->SetTextColor(HighlightColor);
  if (MouseEnter) MouseEnter();
}

void LinkLabel::Event_MouseExit() {
  mLabel->SetTextColor(LinkColor);
  if (MouseExit) MouseExit();
}

bool LinkLabel::Event_MouseDown(std::int64_t x, std::int64_t y) {
  mLabel->SetTextColor(HighlightColor);
  if (MouseDown) MouseDown(x, y);
  return true;
}

void LinkLabel::Event_MouseUp(std::int64_t x, std::int64_t y) {
  if (x > 0 && y > 0 && x < mLabel->Width() && y < mLabel->Height()) mUrlOpener.ShowURL(URL);
  mLabel->SetTextColor(LinkColor);
  if (MouseUp) MouseUp(x, y);
}

}  // namespace Settings
