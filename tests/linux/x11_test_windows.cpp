/*
 * Opens one XCB connection to the given display and makes top-level windows on its first screen,
 * setting WM_CLASS and WM_NAME as a client would. It then asks the window manager to change those
 * windows with client messages sent to the root window, and reads back WM_STATE, _NET_WM_STATE and
 * _NET_CLIENT_LIST to see what the window manager did. Each request is flushed at once so the
 * server has it before a test starts polling. Atom interns a name with a round trip on every call.
 * AwaitWindowManager relies on the window manager handling requests in the order they were sent.
 */
#include "linux/x11_test_windows.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace Support {

X11TestWindows::X11TestWindows(const std::string& display)
    : mConnection(xcb_connect(display.c_str(), nullptr)) {
  // xcb_connect returns a connection object even when it fails, so failure shows only through
  // xcb_connection_has_error.
  if (xcb_connection_has_error(mConnection) != 0) throw std::runtime_error("no X server");
  // Only the first screen is used; every window made here is a child of its root.
  mScreen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
}

X11TestWindows::~X11TestWindows() {
  xcb_disconnect(mConnection);
}

// Passing 0 for only_if_exists creates the atom if the server lacks it. A missing reply gives
// XCB_ATOM_NONE, and the reply is released with free.
xcb_atom_t X11TestWindows::Atom(const char* name) {
  auto* reply = xcb_intern_atom_reply(
      mConnection,
      xcb_intern_atom(mConnection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t X11TestWindows::Create(const std::string& wmClass, bool mapped) {
  // WM_CLASS holds two NUL-terminated strings, instance then class. For example, "viewer" becomes
  // "viewer\0viewer\0", 14 bytes. The title is also the class.
  return Make(wmClass + '\0' + wmClass + '\0', wmClass, mapped);
}

xcb_window_t X11TestWindows::CreateWithClassProperty(const std::optional<std::string>& property) {
  // The bytes are written exactly as given, so malformed WM_CLASS values can be tested. nullopt
  // leaves the window with no WM_CLASS at all.
  return Make(property, "odd class", true);
}

xcb_window_t X11TestWindows::Make(const std::optional<std::string>& classProperty,
                                  const std::string& name, bool mapped) {
  const xcb_window_t window = xcb_generate_id(mConnection);
  // A 200 by 150 window at 100, 100 with a 1-pixel border and no extra attributes.
  xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, window, mScreen->root, 100, 100, 200, 150, 1,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, mScreen->root_visual, 0, nullptr);
  // The properties are set before any map, so the window manager finds them when it first manages
  // the window.
  if (classProperty) {
    xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(classProperty->size()),
                        classProperty->data());
  }
  xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, static_cast<std::uint32_t>(name.size()), name.data());
  if (mapped) xcb_map_window(mConnection, window);
  xcb_flush(mConnection);
  return window;
}

xcb_window_t X11TestWindows::CreateDescribed(const Described& described) {
  const xcb_window_t window =
      Make(described.instance + '\0' + described.className + '\0', described.title, false);
  SetProperty(window, "_NET_WM_NAME", "UTF8_STRING", 8, described.title);
  if (!described.role.empty()) SetProperty(window, "WM_WINDOW_ROLE", "STRING", 8, described.role);
  if (described.fullScreen) {
    const xcb_atom_t state = Atom("_NET_WM_STATE_FULLSCREEN");
    // The property holds one 32-bit atom. The 4 bytes divided by 32/8 in SetProperty give 1
    // element.
    SetProperty(window, "_NET_WM_STATE", "ATOM", 32,
                std::string(reinterpret_cast<const char*>(&state), sizeof state));
  }
  Show(window);
  return window;
}

void X11TestWindows::SetFullScreen(xcb_window_t window, bool fullScreen) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("_NET_WM_STATE");
  // By EWMH, 1 adds the state and 0 removes it. data32[3] = 1 marks the request as coming from a
  // normal application.
  message.data.data32[0] = fullScreen ? 1 : 0;
  message.data.data32[1] = Atom("_NET_WM_STATE_FULLSCREEN");
  message.data.data32[3] = 1;
  // EWMH requests go to the root window with both substructure masks, so the window manager
  // receives them.
  xcb_send_event(mConnection, 0, mScreen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(mConnection);
}

void X11TestWindows::SetProperty(xcb_window_t window, const char* name, const char* type,
                                 std::uint8_t format, const std::string& bytes) {
  xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, window, Atom(name), Atom(type), format,
                      static_cast<std::uint32_t>(bytes.size() / (format / 8)), bytes.data());
  xcb_flush(mConnection);
}

void X11TestWindows::Destroy(xcb_window_t window) {
  xcb_destroy_window(mConnection, window);
  xcb_flush(mConnection);
}

void X11TestWindows::Minimise(xcb_window_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_CHANGE_STATE");
  // 3 is the ICCCM IconicState that WM_CHANGE_STATE asks for.
  message.data.data32[0] = 3;
  xcb_send_event(mConnection, 0, mScreen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(mConnection);
}

void X11TestWindows::Show(xcb_window_t window) {
  xcb_map_window(mConnection, window);
  xcb_flush(mConnection);
}

void X11TestWindows::ShowDesktop() {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = mScreen->root;
  message.type = Atom("_NET_SHOWING_DESKTOP");
  // 1 asks to enter showing-desktop mode.
  message.data.data32[0] = 1;
  xcb_send_event(mConnection, 0, mScreen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(mConnection);
}

bool X11TestWindows::AwaitWindowManager(xcb_window_t spare) {
  // Polls State every 5 ms, giving up after 10 seconds for each step.
  const auto reaches = [&](std::uint32_t state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (State(spare) != state) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  };
  Minimise(spare);
  // The window must first become iconic (3) and then normal again (1).
  if (!reaches(3)) return false;
  Show(spare);
  return reaches(1);
}

std::uint32_t X11TestWindows::State(xcb_window_t window) {
  const xcb_atom_t wmState = Atom("WM_STATE");
  auto* reply = xcb_get_property_reply(
      mConnection, xcb_get_property(mConnection, 0, window, wmState, wmState, 0, 2), nullptr);
  std::uint32_t state = 0;
  // The value length is in bytes, so a property under 4 bytes, like a missing one, yields 0.
  if (reply != nullptr && xcb_get_property_value_length(reply) >= 4) {
    state = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
  }
  std::free(reply);
  return state;
}

bool X11TestWindows::FullScreen(xcb_window_t window) {
  auto* reply = xcb_get_property_reply(
      mConnection,
      xcb_get_property(mConnection, 0, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
      nullptr);
  bool fullScreen = false;
  if (reply != nullptr) {
    const auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    const xcb_atom_t wanted = Atom("_NET_WM_STATE_FULLSCREEN");
    for (int i = 0; i < count; ++i) fullScreen = fullScreen || atoms[i] == wanted;
  }
  std::free(reply);
  return fullScreen;
}

bool X11TestWindows::Managed(xcb_window_t window) {
  const xcb_atom_t clients = Atom("_NET_CLIENT_LIST");
  auto* reply = xcb_get_property_reply(
      mConnection,
      xcb_get_property(mConnection, 0, mScreen->root, clients, XCB_ATOM_WINDOW, 0, 1024), nullptr);
  bool managed = false;
  if (reply != nullptr) {
    const auto* windows = static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count; ++i) managed = managed || windows[i] == window;
  }
  std::free(reply);
  return managed;
}

}  // namespace Support
