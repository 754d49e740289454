#include "platform/linux/presentation_watch/x11_presentation_windows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Platform::Linux {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

}  // namespace

X11PresentationWindows::X11PresentationWindows(xcb_connection_t* connection, WindowJudge judge,
                                               DebugLog& log)
    : mConnection(connection), mJudge(std::move(judge)), mReader(connection), mLog(log) {}

void X11PresentationWindows::SetEventReceiver(PresentationEvents* receiver) {
  // What the first reading finds is told below, once, like any presentation going on.
  mReceiver = nullptr;
  if (receiver != nullptr && !mStarted) mStarted = Start();
  mReceiver = receiver;
  if (receiver == nullptr) return;
  std::vector<PresentationId> goingOn;
  for (const auto& [id, window] : mWindows) {
    if (window.presenting) goingOn.push_back(*window.identity);
  }
  for (const PresentationId presentation : goingOn) receiver->PresentationStarted(presentation);
}

bool X11PresentationWindows::Usable() const {
  return mConnection != nullptr && xcb_connection_has_error(mConnection) == 0;
}

bool X11PresentationWindows::Start() {
  if (!Usable()) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
  if (screen == nullptr) return false;
  mRoot = screen->root;

  constexpr const char* kClientList = "_NET_CLIENT_LIST";
  // Asked before the reader's atoms, so that both come in one round trip.
  const xcb_intern_atom_cookie_t clientList = xcb_intern_atom(
      mConnection, 0, static_cast<std::uint16_t>(std::strlen(kClientList)), kClientList);
  const bool reading = mReader.Start();
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(mConnection, clientList, nullptr);
  mClientList = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  if (!reading || mClientList == XCB_ATOM_NONE) return false;

  // Qt has its own event mask on the root window: the property changes are added to it.
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      mConnection, xcb_get_window_attributes(mConnection, mRoot), nullptr);
  if (attributes == nullptr) return false;
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
  std::free(attributes);
  xcb_generic_error_t* error = xcb_request_check(
      mConnection,
      xcb_change_window_attributes_checked(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask));
  std::free(error);
  if (error != nullptr) return false;
  ReadClientList();
  return true;
}

void X11PresentationWindows::ReadClientList() {
  if (!Usable()) return;
  PropertyReply reply(
      xcb_get_property_reply(mConnection,
                             xcb_get_property(mConnection, 0, mRoot, mClientList, XCB_ATOM_WINDOW,
                                              0, static_cast<std::uint32_t>(kMaxWindows)),
                             nullptr));
  std::set<xcb_window_t> listed;
  if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    listed.insert(windows, windows + count);
    if (reply->bytes_after > 0 && !mToldOfLimit) {
      mToldOfLimit = true;
      mLog.Write("Watching " + std::to_string(kMaxWindows) +
                 " windows at most for presentations; the desktop has more.");
    }
  }
  std::vector<xcb_window_t> gone;
  for (const auto& [window, known] : mWindows) {
    if (listed.count(window) == 0) gone.push_back(window);
  }
  for (const xcb_window_t window : gone) Drop(window);
  std::vector<xcb_window_t> added;
  for (const xcb_window_t window : listed) {
    if (window != XCB_NONE && mWindows.count(window) == 0) added.push_back(window);
  }
  Watch(added);
}

void X11PresentationWindows::Watch(const std::vector<xcb_window_t>& windows) {
  if (windows.empty()) return;
  // Some of them may be this program's own, where Qt has a mask of its own: added to as well.
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  cookies.reserve(windows.size());
  for (const xcb_window_t window : windows) {
    cookies.push_back(xcb_get_window_attributes(mConnection, window));
  }
  std::vector<xcb_window_t> watched;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(mConnection, cookies[i], nullptr);
    // A window that has gone meanwhile answers with an error, which is dropped with the reply.
    if (attributes == nullptr) continue;
    // Its destruction too: a window manager that has stopped, or that falls behind a flood of
    // windows, may go on listing a window that is gone.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE |
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    // Its error, should the window go before this arrives, is never reported to anyone.
    xcb_discard_reply(mConnection, xcb_change_window_attributes_checked(mConnection, windows[i],
                                                                        XCB_CW_EVENT_MASK, &mask)
                                       .sequence);
    mWindows.emplace(windows[i], Window{});
    watched.push_back(windows[i]);
  }
  // After the selection, so that a change that comes later is told by an event.
  Read(watched);
}

void X11PresentationWindows::Read(const std::vector<xcb_window_t>& windows) {
  if (!Usable()) return;
  std::vector<X11WindowReader::Requests> requests;
  requests.reserve(windows.size());
  for (const xcb_window_t window : windows) requests.push_back(mReader.Ask(window));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const std::optional<X11WindowReader::Reading> reading = mReader.Answer(requests[i]);
    const auto known = mWindows.find(windows[i]);
    if (known == mWindows.end()) continue;
    if (!reading) {
      Drop(windows[i]);
      continue;
    }
    Decide(known->second, reading->facts);
  }
}

void X11PresentationWindows::Decide(Window& window, const WindowFacts& facts) {
  const bool presenting = mJudge(facts) == WindowVerdict::Presentation;
  if (presenting == window.presenting) return;
  window.presenting = presenting;
  if (!window.identity) window.identity = ++mLastPresentation;
  if (mReceiver == nullptr) return;
  if (presenting) {
    mReceiver->PresentationStarted(*window.identity);
  } else {
    mReceiver->PresentationEnded(*window.identity);
  }
}

void X11PresentationWindows::Drop(xcb_window_t window) {
  const auto known = mWindows.find(window);
  if (known == mWindows.end()) return;
  const std::optional<PresentationId> presentation =
      known->second.presenting ? known->second.identity : std::nullopt;
  mWindows.erase(known);
  if (presentation && mReceiver != nullptr) mReceiver->PresentationEnded(*presentation);
}

void X11PresentationWindows::Event(const xcb_generic_event_t& event) {
  if (!mStarted) return;
  const std::uint8_t type = event.response_type & 0x7f;
  if (type == XCB_DESTROY_NOTIFY) {
    const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
    mChanged.erase(destroyed.window);
    Drop(destroyed.window);
    return;
  }
  if (type != XCB_PROPERTY_NOTIFY) return;
  const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
  if (change.window == mRoot) {
    if (change.atom == mClientList) mClientListChanged = true;
    return;
  }
  if (mWindows.count(change.window) == 0) return;
  if (mReader.Reads(change.atom)) mChanged.insert(change.window);
}

void X11PresentationWindows::Flush() {
  if (std::exchange(mClientListChanged, false)) ReadClientList();
  const std::vector<xcb_window_t> changed(mChanged.begin(), mChanged.end());
  mChanged.clear();
  // A window the client list has just dropped is no longer known, and is let be by the reading.
  Read(changed);
}

}  // namespace Platform::Linux
