#include "sessions/shortcut_keys.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "desktop/desktop_session.h"

namespace Sessions {
namespace {

constexpr xcb_keysym_t kP = 0x70;
constexpr xcb_keysym_t kX = 0x78;

}  // namespace

ShortcutKeys::ShortcutKeys(const std::string& display, std::vector<std::string> toolEnvironment)
    : mToolEnvironment(std::move(toolEnvironment)),
      mConnection(xcb_connect(display.c_str(), nullptr)) {
  if (xcb_connection_has_error(mConnection) != 0) throw std::runtime_error("no X server");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
  // Unmanaged, so that no window manager places, focuses or minimises it on its own.
  mWindow = xcb_generate_id(mConnection);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, mWindow, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_map_window(mConnection, mWindow);
  xcb_flush(mConnection);
  mShortcutKey = Keycode(kP);
  mMarkerKey = Keycode(kX);
  if (mShortcutKey == 0 || mMarkerKey == 0) throw std::runtime_error("no keys for p and x");
}

ShortcutKeys::~ShortcutKeys() {
  xcb_disconnect(mConnection);
}

xcb_keycode_t ShortcutKeys::Keycode(xcb_keysym_t keysym) const {
  const xcb_setup_t* setup = xcb_get_setup(mConnection);
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
      xcb_get_keyboard_mapping_reply(
          mConnection, xcb_get_keyboard_mapping(mConnection, setup->min_keycode, count), nullptr),
      &std::free);
  if (!mapping) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int code = 0; code < count; ++code) {
    if (keysyms[code * mapping->keysyms_per_keycode] == keysym) {
      return static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
  }
  return 0;
}

bool ShortcutKeys::Focused() {
  xcb_set_input_focus(mConnection, XCB_INPUT_FOCUS_POINTER_ROOT, mWindow, XCB_CURRENT_TIME);
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
      xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr),
      &std::free);
  return focus && focus->focus == mWindow;
}

ShortcutKeys::Outcome ShortcutKeys::Press() {
  if (!::Desktop::WaitUntil([&] { return Focused(); })) return Outcome::Lost;
  while (xcb_generic_event_t* stale = xcb_poll_for_event(mConnection)) std::free(stale);
  ::Desktop::Run({"xdotool", "key", "ctrl+alt+p", "x"}, mToolEnvironment);
  // The server delivers the keys in the order they were pressed.
  bool passed = false;
  bool marker = false;
  ::Desktop::WaitUntil([&] {
    while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection)) {
      if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        passed = passed || key->detail == mShortcutKey;
        marker = marker || key->detail == mMarkerKey;
      }
      std::free(event);
    }
    return marker;
  });
  if (!marker) return Outcome::Lost;
  return passed ? Outcome::Passed : Outcome::Taken;
}

}  // namespace Sessions
