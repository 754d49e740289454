/*
 * Minimises and later brings back other programs' windows on an X11 desktop. The atoms and EWMH
 * state are learnt on the first Apply or Restore, never at construction, and a failed start is not
 * retried. Apply walks the window manager's stacking list from bottom to top and minimises each
 * window that passes every test, and the windows it minimises are kept in that order in
 * mMinimised. Restore brings back only the windows in that list and then empties it, so each Apply
 * is matched by at most one Restore.
 */
#include "platform/linux/x11_other_windows.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Platform::Linux {
namespace {

// ICCCM's IconicState: it is the value read from WM_STATE and the value sent in WM_CHANGE_STATE.
constexpr std::uint32_t kIconicState = 3;
// Compared with the lowered instance and class names, as whole names only.
constexpr std::array<const char*, 3> kPresentationClasses{"libreoffice-impress", "pdfpc",
                                                          "soffice-impress"};

// Costs one round trip. It gives XCB_ATOM_NONE when there is no reply, and free() accepts the null
// reply in that case.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// strnlen keeps the read within length bytes, so a name with no NUL in range is cut off there. For
// example, "Pdfpc" becomes "pdfpc".
std::string Lowered(const char* text, std::size_t length) {
  std::string lowered(text, strnlen(text, length));
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

X11OtherWindows::X11OtherWindows(xcb_connection_t* connection) : mConnection(connection) {}

bool X11OtherWindows::Ready() {
  if (!Usable()) return false;
  // Set before asking, so a failed setup is remembered and the atoms are never asked for twice.
  if (!mAtomsAsked) {
    mAtomsAsked = true;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(mConnection, &mEwmh);
    // The EWMH replies are collected before the two lone atoms are asked for. The destructor wipes
    // mEwmh only when this step succeeded.
    mEwmhReady = xcb_ewmh_init_atoms_replies(&mEwmh, cookies, nullptr) != 0;
    mWmChangeState = Atom(mConnection, "WM_CHANGE_STATE");
    mWmState = Atom(mConnection, "WM_STATE");
  }
  return mEwmhReady && mWmChangeState != XCB_ATOM_NONE;
}

X11OtherWindows::~X11OtherWindows() {
  if (mEwmhReady) xcb_ewmh_connection_wipe(&mEwmh);
}

bool X11OtherWindows::Usable() const {
  return mConnection != nullptr && xcb_connection_has_error(mConnection) == 0;
}

// A window counts as normal when its type list contains _NET_WM_WINDOW_TYPE_NORMAL anywhere, even
// next to other types.
bool X11OtherWindows::IsNormal(xcb_window_t window) {
  xcb_ewmh_get_atoms_reply_t types;
  if (xcb_ewmh_get_wm_window_type_reply(&mEwmh, xcb_ewmh_get_wm_window_type(&mEwmh, window), &types,
                                        nullptr) == 0) {
    return true;  // no type: a normal window, by the rules
  }
  const bool normal = std::find(types.atoms, types.atoms + types.atoms_len,
                                mEwmh._NET_WM_WINDOW_TYPE_NORMAL) != types.atoms + types.atoms_len;
  xcb_ewmh_get_atoms_reply_wipe(&types);
  return normal;
}

// A window counts as hidden when either of two signs says so: _NET_WM_STATE_HIDDEN among its EWMH
// states, or an ICCCM WM_STATE of IconicState. A missing property counts as shown.
bool X11OtherWindows::IsShown(xcb_window_t window) {
  xcb_ewmh_get_atoms_reply_t states;
  if (xcb_ewmh_get_wm_state_reply(&mEwmh, xcb_ewmh_get_wm_state(&mEwmh, window), &states,
                                  nullptr) != 0) {
    const bool hidden = std::find(states.atoms, states.atoms + states.atoms_len,
                                  mEwmh._NET_WM_STATE_HIDDEN) != states.atoms + states.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&states);
    if (hidden) return false;
  }
  xcb_get_property_reply_t* state = xcb_get_property_reply(
      mConnection, xcb_get_property(mConnection, 0, window, mWmState, mWmState, 0, 2), nullptr);
  bool iconic = false;
  // The first 32-bit word of WM_STATE holds the state, so at least 4 bytes are needed before it is
  // read.
  if (state != nullptr && xcb_get_property_value_length(state) >= 4) {
    iconic = *static_cast<std::uint32_t*>(xcb_get_property_value(state)) == kIconicState;
  }
  std::free(state);
  return !iconic;
}

// Either name may match. For example, instance "pdfpc" with class "Pdfpc" matches on both. A
// window with no WM_CLASS is never taken for a presentation.
bool X11OtherWindows::IsPresentation(xcb_window_t window) {
  xcb_icccm_get_wm_class_reply_t wmClass;
  if (xcb_icccm_get_wm_class_reply(mConnection, xcb_icccm_get_wm_class(mConnection, window),
                                   &wmClass, nullptr) == 0) {
    return false;
  }
  bool presentation = false;
  for (const char* name : {wmClass.instance_name, wmClass.class_name}) {
    if (name == nullptr) continue;
    const std::string lowered = Lowered(name, 256);
    for (const char* known : kPresentationClasses) presentation = presentation || lowered == known;
  }
  xcb_icccm_get_wm_class_reply_wipe(&wmClass);
  return presentation;
}

// A window that gives no _NET_WM_PID is treated as another program's window.
bool X11OtherWindows::IsOwn(xcb_window_t window) {
  std::uint32_t pid = 0;
  return xcb_ewmh_get_wm_pid_reply(&mEwmh, xcb_ewmh_get_wm_pid(&mEwmh, window), &pid, nullptr) !=
             0 &&
         pid == static_cast<std::uint32_t>(::getpid());
}

void X11OtherWindows::Minimise(xcb_window_t window) {
  // The ICCCM request to iconify, which every window manager understands.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = mWmChangeState;
  message.data.data32[0] = kIconicState;
  // The request goes to the root of the first screen with the substructure masks, which is where
  // the window manager listens for it.
  xcb_send_event(mConnection, 0, mEwmh.screens[0]->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

void X11OtherWindows::Apply() {
  if (!Ready()) return;
  xcb_ewmh_get_windows_reply_t stacking;
  // With no stacking list nothing is applied, and a later Restore does nothing.
  if (xcb_ewmh_get_client_list_stacking_reply(&mEwmh, xcb_ewmh_get_client_list_stacking(&mEwmh, 0),
                                              &stacking, nullptr) == 0) {
    return;
  }
  // Set before the loop, so Restore still runs, and clears the list, even when no window was
  // minimised.
  mApplied = true;
  for (std::uint32_t i = 0; i < stacking.windows_len; ++i) {
    const xcb_window_t window = stacking.windows[i];
    // A window minimised by an earlier Apply is skipped, so the list never holds it twice.
    if (std::find(mMinimised.begin(), mMinimised.end(), window) != mMinimised.end()) continue;
    // A presentation is skipped, and the others after it are still minimised.
    if (!IsNormal(window) || !IsShown(window) || IsOwn(window) || IsPresentation(window)) continue;
    Minimise(window);
    mMinimised.push_back(window);
  }
  xcb_ewmh_get_windows_reply_wipe(&stacking);
  // The minimise requests are only buffered until this flush.
  xcb_flush(mConnection);
}

void X11OtherWindows::Restore() {
  // Cleared before the work starts, so a second Restore does nothing until the next Apply.
  if (!mApplied) return;
  mApplied = false;
  if (Ready()) {
    // Bottom to top, so that the window that was on top ends on top and active.
    for (const xcb_window_t window : mMinimised) {
      // Mapping undoes the iconify, and asking for activation raises each window in turn, so the
      // one raised last stays active.
      xcb_map_window(mConnection, window);
      xcb_ewmh_request_change_active_window(&mEwmh, 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                            XCB_CURRENT_TIME, XCB_NONE);
    }
    xcb_flush(mConnection);
  }
  // The list is emptied even when the connection can no longer be used, so a later Apply starts
  // fresh.
  mMinimised.clear();
}

}  // namespace Platform::Linux
