#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>

#include "platform/window_facts.h"

namespace Platform::Linux {

// Reads what tells a top-level window apart on X11 (its class, title, role and states) for every
// part of Plovix that judges windows: the same properties, each read to the same length, so that
// one window is judged alike wherever it is read, and a client's huge property costs no more
// than that length. The requests of many windows go out before any answer is read, so that
// hundreds of windows cost one round trip.
class X11WindowReader {
  enum Property { kClass, kNetName, kName, kRole, kState, kPropertyCount };

 public:
  // The longest part of each property read, in the protocol's 32-bit units: more of a class is
  // never needed to tell it apart, a title or a role is told apart by its start, and a window
  // manager gives a window a few states.
  static constexpr std::uint32_t kMaxClass = 2048;
  static constexpr std::uint32_t kMaxText = 256;
  static constexpr std::uint32_t kMaxStates = 64;

  // What one reading found.
  struct Reading {
    WindowFacts facts;
    // _NET_WM_STATE_HIDDEN among the states: the window manager shows the window nowhere.
    bool hidden = false;
  };
  // The requests of one window's reading, sent by Ask and answered by Answer.
  struct Requests {
    std::array<xcb_get_property_cookie_t, kPropertyCount> cookies;
  };

  // The connection is not owned.
  explicit X11WindowReader(xcb_connection_t* connection) : mConnection(connection) {}

  // Learns the atoms, a round trip; false where the X server gave none.
  bool Start();
  Requests Ask(xcb_window_t window) const;
  // None where the window is gone.
  std::optional<Reading> Answer(const Requests& requests) const;
  // Whether a change of this property of a window can change what a reading finds.
  bool Reads(xcb_atom_t property) const;

 private:
  xcb_connection_t* mConnection;
  std::array<xcb_atom_t, kPropertyCount> mProperties{};
  xcb_atom_t mFullScreen = XCB_ATOM_NONE;
  xcb_atom_t mHidden = XCB_ATOM_NONE;
};

}  // namespace Platform::Linux
