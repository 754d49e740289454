#include "sessions/shortcut_keys.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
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
  // A window the window manager manages, so that it keeps the focus once it gave it.
  mWindow = xcb_generate_id(mConnection);
  const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE;
  xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, mWindow, screen->root, 200, 200, 100, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  // A presentation's window (pdfpc's class), which presentation mode leaves on the screen, as a
  // presenter presses the shortcut in it.
  const std::string wmClass{"pdfpc\0pdfpc\0", 12};
  xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, mWindow, XCB_ATOM_WM_CLASS,
                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wmClass.size()),
                      wmClass.data());
  const std::string name = "shortcut keys";
  xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, mWindow, XCB_ATOM_WM_NAME,
                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(name.size()), name.data());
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
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
      xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr),
      &std::free);
  // Some desktops hand the focus to the pointer's window meanwhile (MATE's did in these tests).
  xcb_warp_pointer(mConnection, XCB_NONE, mWindow, 0, 0, 0, 0, 50, 50);
  xcb_flush(mConnection);
  if (focus && focus->focus == mWindow) return true;
  if (focus && focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(mConnection, xcb_query_pointer(mConnection, mWindow), nullptr),
        &std::free);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> window(
        xcb_get_window_attributes_reply(mConnection,
                                        xcb_get_window_attributes(mConnection, mWindow), nullptr),
        &std::free);
    if (pointer && window && window->map_state == XCB_MAP_STATE_VIEWABLE && pointer->win_x == 50 &&
        pointer->win_y == 50) {
      return true;
    }
  }
  // Asked of the window manager as a task bar asks, which shows a minimised window too.
  try {
    ::Desktop::Run({"xdotool", "windowactivate", std::to_string(mWindow)}, mToolEnvironment);
  } catch (const std::exception&) {
    // not managed yet
  }
  return false;
}

ShortcutKeys::Outcome ShortcutKeys::Press() {
  if (!::Desktop::WaitUntil([&] { return Focused(); })) return Outcome::Lost;
  while (xcb_generic_event_t* stale = xcb_poll_for_event(mConnection)) std::free(stale);
  ::Desktop::Run({"xdotool", "key", "ctrl+alt+p", "x"}, mToolEnvironment);
  // The server tells in order: the key itself when no grab took it; else the focus going out
  // for the grab. What the shortcut runs may then move the focus (a desktop window that goes),
  // so the first of these decides; the plain key first means the focus was elsewhere meanwhile.
  std::optional<Outcome> outcome;
  ::Desktop::WaitUntil([&] {
    while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection)) {
      const auto type = event->response_type & 0x7f;
      if (!outcome && type == XCB_KEY_PRESS) {
        const auto key = reinterpret_cast<const xcb_key_press_event_t*>(event)->detail;
        if (key == mShortcutKey) outcome = Outcome::Passed;
        if (key == mMarkerKey) outcome = Outcome::Lost;
      } else if (!outcome && type == XCB_FOCUS_OUT &&
                 reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode ==
                     XCB_NOTIFY_MODE_GRAB) {
        outcome = Outcome::Taken;
      }
      std::free(event);
    }
    return outcome.has_value();
  });
  return outcome.value_or(Outcome::Lost);
}

}  // namespace Sessions
