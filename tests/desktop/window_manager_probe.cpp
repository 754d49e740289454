#include "desktop/window_manager_probe.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "desktop/desktop_session.h"

namespace Desktop {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
  auto* reply = xcb_intern_atom_reply(
      x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

bool Listed(xcb_connection_t* x, xcb_window_t root, xcb_atom_t clients, xcb_window_t window) {
  auto* reply = xcb_get_property_reply(
      x, xcb_get_property(x, 0, root, clients, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  bool listed = false;
  if (reply != nullptr) {
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !listed; ++i) listed = windows[i] == window;
  }
  std::free(reply);
  return listed;
}

}  // namespace

bool WindowManagerTakesWindows(const std::string& display) {
  const Connection x(xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(x.get()) != 0) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
  const xcb_atom_t clients = Atom(x.get(), "_NET_CLIENT_LIST");
  const xcb_window_t probe = xcb_generate_id(x.get());
  xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  bool taken = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!taken && std::chrono::steady_clock::now() < deadline) {
    xcb_map_window(x.get(), probe);
    xcb_flush(x.get());
    taken = WaitUntil([&] { return Listed(x.get(), screen->root, clients, probe); },
                      std::chrono::seconds(1));
    if (!taken) xcb_unmap_window(x.get(), probe);
  }
  xcb_destroy_window(x.get(), probe);
  xcb_flush(x.get());
  return taken;
}

}  // namespace Desktop
