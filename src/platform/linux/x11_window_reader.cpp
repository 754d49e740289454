/*
 * Reads a fixed set of X11 properties of top-level windows into WindowFacts. Start must succeed
 * once, learning the atoms in a single round trip, before Ask is used. Ask only sends requests,
 * and Answer later collects them, so the requests for many windows can be sent before any answer
 * is read. Reads tells an event handler whether a property change touches anything these readings
 * use.
 */
#include "platform/linux/x11_window_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Platform::Linux {
namespace {

// xcb replies are malloc'ed, so they are released with free.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// Copies the whole value by its byte length, NULs included, which is correct for 8-bit data.
std::string Bytes(const xcb_get_property_reply_t& reply) {
  return std::string(static_cast<const char*>(xcb_get_property_value(&reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(&reply)));
}

// A text property: its bytes up to the first NUL; none where it is missing or not 8-bit text.
std::optional<std::string> Text(const xcb_get_property_reply_t& reply) {
  if (reply.type == XCB_ATOM_NONE || reply.format != 8) return std::nullopt;
  std::string bytes = Bytes(reply);
  // When there is no NUL, find gives npos and the min keeps every byte. For example, "Deck\0junk"
  // gives "Deck".
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  return bytes;
}

}  // namespace

bool X11WindowReader::Start() {
  constexpr std::array<const char*, 5> kNames{"_NET_WM_NAME", "WM_WINDOW_ROLE", "_NET_WM_STATE",
                                              "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"};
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
  // One missing atom fails the whole start, and mProperties stays all zero.
  if (std::find(atoms.begin(), atoms.end(), xcb_atom_t{XCB_ATOM_NONE}) != atoms.end()) {
    return false;
  }
  // The order must follow the Property enum, because Ask and Answer index both arrays by it.
  mProperties = {XCB_ATOM_WM_CLASS, atoms[0], XCB_ATOM_WM_NAME, atoms[1], atoms[2]};
  mFullScreen = atoms[3];
  mHidden = atoms[4];
  return true;
}

X11WindowReader::Requests X11WindowReader::Ask(xcb_window_t window) const {
  // The limits are in the same enum order. For example, kMaxClass is 2048 units, which is 8192
  // bytes.
  constexpr std::array<std::uint32_t, kPropertyCount> kLimits{kMaxClass, kMaxText, kMaxText,
                                                              kMaxText, kMaxStates};
  Requests requests{};
  for (std::size_t p = 0; p < kPropertyCount; ++p) {
    requests.cookies[p] = xcb_get_property(mConnection, 0, window, mProperties[p],
                                           XCB_GET_PROPERTY_TYPE_ANY, 0, kLimits[p]);
  }
  return requests;
}

std::optional<X11WindowReader::Reading> X11WindowReader::Answer(const Requests& requests) const {
  std::array<PropertyReply, kPropertyCount> replies;
  bool exists = true;
  for (std::size_t p = 0; p < kPropertyCount; ++p) {
    xcb_generic_error_t* error = nullptr;
    // Every reply is still collected and freed after an error, so no cookie is left unread.
    replies[p].reset(xcb_get_property_reply(mConnection, requests.cookies[p], &error));
    // A window that is gone answers with an error.
    exists = exists && error == nullptr && replies[p] != nullptr;
    std::free(error);
  }
  if (!exists) return std::nullopt;

  Reading reading;
  WindowFacts& facts = reading.facts;
  // Read by its length: a client's property may be empty or hold no NUL at all.
  const std::string wmClass = replies[kClass]->format == 8 ? Bytes(*replies[kClass]) : "";
  const std::size_t end = std::min(wmClass.size(), wmClass.find('\0'));
  facts.instance = wmClass.substr(0, end);
  if (end < wmClass.size()) {
    facts.className = wmClass.substr(end + 1, wmClass.find('\0', end + 1) - end - 1);
  }
  // _NET_WM_NAME is preferred, WM_NAME is the fallback, and a window with neither gets an empty
  // title.
  facts.title = Text(*replies[kNetName]).value_or(Text(*replies[kName]).value_or(""));
  facts.role = Text(*replies[kRole]).value_or("");
  const xcb_get_property_reply_t& state = *replies[kState];
  if (state.type == XCB_ATOM_ATOM && state.format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(&state));
    // The length is in bytes, so it is divided by 4 to count the 32-bit atoms.
    const auto* last = atoms + xcb_get_property_value_length(&state) / 4;
    facts.fullScreen = std::find(atoms, last, mFullScreen) != last;
    reading.hidden = std::find(atoms, last, mHidden) != last;
  }
  return reading;
}

bool X11WindowReader::Reads(xcb_atom_t property) const {
  // Before Start, mProperties holds zeros, which equal XCB_ATOM_NONE, so checking NONE first keeps
  // an unknown atom from matching.
  return property != XCB_ATOM_NONE &&
         std::find(mProperties.begin(), mProperties.end(), property) != mProperties.end();
}

}  // namespace Platform::Linux
