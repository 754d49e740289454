/*
 * Finds the tray's panel window once by walking the window tree down from the first screen's root.
 * An icon is any child of that panel that was absent when Expect took its snapshot. Every X
 * request goes through the one connection opened in the constructor and closed in the destructor.
 * WaitForIcon polls every half millisecond until the deadline.
 */
#include "xembed_tray_probe.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace Bench {
namespace {

// The tray's panel window, whose children are the embedded icons.
xcb_window_t FindPanel(xcb_connection_t* x, xcb_window_t window) {
  auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
  // A failed query ends this branch of the search without an error.
  if (tree == nullptr) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  // Depth-first: each child's own name is checked before its subtree is searched, and the search
  // stops at the first window named "panel".
  for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i) {
    auto* name = xcb_get_property_reply(
        x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 16), nullptr);
    if (name != nullptr && std::string(static_cast<char*>(xcb_get_property_value(name)),
                                       xcb_get_property_value_length(name)) == "panel") {
      found = children[i];
    }
    std::free(name);
    if (found == XCB_NONE) found = FindPanel(x, children[i]);
  }
  std::free(tree);
  return found;
}

std::set<xcb_window_t> Children(xcb_connection_t* x, xcb_window_t window) {
  std::set<xcb_window_t> children;
  auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
  if (tree == nullptr) return children;
  const xcb_window_t* ids = xcb_query_tree_children(tree);
  children.insert(ids, ids + xcb_query_tree_children_length(tree));
  std::free(tree);
  return children;
}

}  // namespace

XEmbedTrayProbe::XEmbedTrayProbe(const Desktop::DesktopSession& session)
    : mSession(session), mConnection(xcb_connect(session.Display().c_str(), nullptr)) {
  mPanel = FindPanel(mConnection, xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root);
  if (mPanel == XCB_NONE) {
    // The constructor throws here, so the destructor never runs, and the connection has to be
    // closed at this point.
    xcb_disconnect(mConnection);
    throw std::runtime_error("no tray panel");
  }
}

XEmbedTrayProbe::~XEmbedTrayProbe() {
  xcb_disconnect(mConnection);
}

void XEmbedTrayProbe::Expect() {
  mBefore = Children(mConnection, mPanel);
}

IconSeen XEmbedTrayProbe::WaitForIcon(pid_t, Clock::time_point deadline) {
  for (;;) {
    for (xcb_window_t child : Children(mConnection, mPanel)) {
      // The pid is not used: any new child counts, and no registration time is given.
      if (mBefore.count(child) == 0) return {Clock::now(), std::nullopt};
    }
    if (Clock::now() > deadline) throw std::runtime_error("no icon in the XEmbed tray");
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace Bench
