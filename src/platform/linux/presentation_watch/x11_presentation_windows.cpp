#include "platform/linux/presentation_watch/x11_presentation_windows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace Platform::Linux {
namespace {

// The longest part of each property read, in the 32-bit units of the protocol: more is never
// needed to tell a window apart, and a client's huge property costs no more than this.
constexpr std::array<std::uint32_t, 5> kPropertyLimits{256, 256, 256, 64, 64};

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

std::string Bytes(const xcb_get_property_reply_t& reply) {
  return std::string(static_cast<const char*>(xcb_get_property_value(&reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(&reply)));
}

// A text property: its bytes up to the first NUL; none where it is missing or not 8-bit text.
std::optional<std::string> Text(const xcb_get_property_reply_t* reply) {
  if (reply == nullptr || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
  std::string bytes = Bytes(*reply);
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  return bytes;
}

}  // namespace

X11PresentationWindows::X11PresentationWindows(xcb_connection_t* connection,
                                               PresentationWindowTest isPresentation, DebugLog& log)
    : mConnection(connection), mIsPresentation(std::move(isPresentation)), mLog(log) {}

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

  constexpr std::array<const char*, 5> kNames{"_NET_CLIENT_LIST", "_NET_WM_STATE",
                                              "_NET_WM_STATE_FULLSCREEN", "_NET_WM_NAME",
                                              "WM_WINDOW_ROLE"};
  std::array<xcb_intern_atom_cookie_t, kNames.size()> cookies{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    cookies[i] = xcb_intern_atom(mConnection, 0, static_cast<std::uint16_t>(std::strlen(kNames[i])),
                                 kNames[i]);
  }
  std::array<xcb_atom_t, kNames.size()> atoms{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(mConnection, cookies[i], nullptr);
    atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
  }
  if (std::find(atoms.begin(), atoms.end(), xcb_atom_t{XCB_ATOM_NONE}) != atoms.end()) {
    return false;
  }
  mClientList = atoms[0];
  mFullScreen = atoms[2];
  mAtoms = {XCB_ATOM_WM_CLASS, atoms[3], XCB_ATOM_WM_NAME, atoms[4], atoms[1]};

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
  std::vector<std::array<xcb_get_property_cookie_t, kPropertyCount>> cookies(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    for (std::size_t p = 0; p < kPropertyCount; ++p) {
      cookies[i][p] = xcb_get_property(mConnection, 0, windows[i], mAtoms[p],
                                       XCB_GET_PROPERTY_TYPE_ANY, 0, kPropertyLimits[p]);
    }
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    std::array<PropertyReply, kPropertyCount> replies;
    bool exists = true;
    for (std::size_t p = 0; p < kPropertyCount; ++p) {
      xcb_generic_error_t* error = nullptr;
      replies[p].reset(xcb_get_property_reply(mConnection, cookies[i][p], &error));
      exists = exists && error == nullptr && replies[p] != nullptr;
      std::free(error);
    }
    const auto known = mWindows.find(windows[i]);
    if (known == mWindows.end()) continue;
    if (!exists) {
      Drop(windows[i]);
      continue;
    }
    Window& window = known->second;
    {
      const std::string bytes =
          replies[kClass]->format == 8 ? Bytes(*replies[kClass]) : std::string();
      const std::size_t end = std::min(bytes.size(), bytes.find('\0'));
      window.facts.instance = bytes.substr(0, end);
      window.facts.className =
          end < bytes.size() ? bytes.substr(end + 1, bytes.find('\0', end + 1) - end - 1) : "";
    }
    window.netName = Text(replies[kNetName].get());
    window.name = Text(replies[kName].get()).value_or("");
    window.facts.title = window.netName.value_or(window.name);
    window.facts.role = Text(replies[kRole].get()).value_or("");
    {
      const xcb_get_property_reply_t& state = *replies[kState];
      window.fullScreen = false;
      if (state.type == XCB_ATOM_ATOM && state.format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(&state));
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(&state)) / 4;
        window.fullScreen = std::find(atoms, atoms + count, mFullScreen) != atoms + count;
      }
    }
    Decide(window);
  }
}

void X11PresentationWindows::Decide(Window& window) {
  const bool presenting = window.fullScreen && mIsPresentation(window.facts);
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
  if (std::find(mAtoms.begin(), mAtoms.end(), change.atom) != mAtoms.end()) {
    mChanged.insert(change.window);
  }
}

void X11PresentationWindows::Flush() {
  if (std::exchange(mClientListChanged, false)) ReadClientList();
  const std::vector<xcb_window_t> changed(mChanged.begin(), mChanged.end());
  mChanged.clear();
  // A window the client list has just dropped is no longer known, and is let be by the reading.
  Read(changed);
}

}  // namespace Platform::Linux
