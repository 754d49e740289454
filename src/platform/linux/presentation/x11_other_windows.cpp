#include "platform/linux/presentation/x11_other_windows.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Platform::Linux {
namespace {

constexpr const char* kId = "x11 windows";
constexpr std::uint32_t kIconicState = 3;
constexpr std::array<const char*, 3> kPresentationClasses{"libreoffice-impress", "pdfpc",
                                                          "soffice-impress"};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::string Lowered(const std::string& text) {
  std::string lowered = text;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

bool Contains(const xcb_ewmh_get_atoms_reply_t& atoms, xcb_atom_t atom) {
  return std::find(atoms.atoms, atoms.atoms + atoms.atoms_len, atom) !=
         atoms.atoms + atoms.atoms_len;
}

}  // namespace

// What one batch of requests told about a window.
struct X11OtherWindows::Facts {
  xcb_window_t window = XCB_NONE;
  bool exists = false;
  bool normal = true;  // no type: a normal window, by the rules
  bool hidden = false;
  bool iconic = false;
  std::string instance;
  std::string className;
  Identity identity;
};

X11OtherWindows::X11OtherWindows(RestoreJournal& journal, DebugLog& log,
                                 xcb_connection_t* connection)
    : mJournal(journal), mLog(log), mConnection(connection) {}

X11OtherWindows::~X11OtherWindows() {
  if (mEwmhReady) xcb_ewmh_connection_wipe(&mEwmh);
}

bool X11OtherWindows::Ready() {
  if (!Usable()) return false;
  if (!mAtomsAsked) {
    mAtomsAsked = true;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(mConnection, &mEwmh);
    mEwmhReady = xcb_ewmh_init_atoms_replies(&mEwmh, cookies, nullptr) != 0;
    mWmChangeState = Atom(mConnection, "WM_CHANGE_STATE");
    mWmState = Atom(mConnection, "WM_STATE");
  }
  return mEwmhReady && mWmChangeState != XCB_ATOM_NONE;
}

bool X11OtherWindows::Usable() const {
  return mConnection != nullptr && xcb_connection_has_error(mConnection) == 0;
}

std::vector<X11OtherWindows::Facts> X11OtherWindows::Ask(const std::vector<xcb_window_t>& windows) {
  struct Cookies {
    xcb_get_property_cookie_t type, state, wmState, pid, wmClass;
  };
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (const xcb_window_t window : windows) {
    cookies.push_back(
        {xcb_ewmh_get_wm_window_type(&mEwmh, window), xcb_ewmh_get_wm_state(&mEwmh, window),
         xcb_get_property(mConnection, 0, window, mWmState, mWmState, 0, 2),
         xcb_ewmh_get_wm_pid(&mEwmh, window), xcb_icccm_get_wm_class(mConnection, window)});
  }
  std::vector<Facts> facts(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    Facts& each = facts[i];
    each.window = windows[i];
    xcb_ewmh_get_atoms_reply_t atoms;
    if (xcb_ewmh_get_wm_window_type_reply(&mEwmh, cookies[i].type, &atoms, nullptr) != 0) {
      each.normal = Contains(atoms, mEwmh._NET_WM_WINDOW_TYPE_NORMAL);
      xcb_ewmh_get_atoms_reply_wipe(&atoms);
    }
    if (xcb_ewmh_get_wm_state_reply(&mEwmh, cookies[i].state, &atoms, nullptr) != 0) {
      each.hidden = Contains(atoms, mEwmh._NET_WM_STATE_HIDDEN);
      xcb_ewmh_get_atoms_reply_wipe(&atoms);
    }
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* state =
        xcb_get_property_reply(mConnection, cookies[i].wmState, &error);
    // A window that is gone answers with an error.
    each.exists = state != nullptr;
    if (state != nullptr && xcb_get_property_value_length(state) >= 4) {
      each.iconic = *static_cast<std::uint32_t*>(xcb_get_property_value(state)) == kIconicState;
    }
    std::free(state);
    std::free(error);
    xcb_ewmh_get_wm_pid_reply(&mEwmh, cookies[i].pid, &each.identity.pid, nullptr);
    xcb_icccm_get_wm_class_reply_t wmClass;
    if (xcb_icccm_get_wm_class_reply(mConnection, cookies[i].wmClass, &wmClass, nullptr) != 0) {
      if (wmClass.instance_name != nullptr) each.instance = wmClass.instance_name;
      if (wmClass.class_name != nullptr) each.className = wmClass.class_name;
      xcb_icccm_get_wm_class_reply_wipe(&wmClass);
    }
    each.identity.wmClass = each.instance + "." + each.className;
  }
  return facts;
}

void X11OtherWindows::Minimise(xcb_window_t window) {
  // The ICCCM request to iconify, which every window manager understands.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = mWmChangeState;
  message.data.data32[0] = kIconicState;
  xcb_send_event(mConnection, 0, mEwmh.screens[0]->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

void X11OtherWindows::Apply() {
  if (!Ready()) return;
  xcb_ewmh_get_windows_reply_t stacking;
  if (xcb_ewmh_get_client_list_stacking_reply(&mEwmh, xcb_ewmh_get_client_list_stacking(&mEwmh, 0),
                                              &stacking, nullptr) == 0) {
    return;
  }
  const std::vector<xcb_window_t> windows(stacking.windows,
                                          stacking.windows + stacking.windows_len);
  xcb_ewmh_get_windows_reply_wipe(&stacking);

  nlohmann::json entry = {{"windows", nlohmann::json::array()}};
  if (const auto* earlier = mJournal.Find(kId)) entry = *earlier;
  const auto journaled = [&entry](xcb_window_t window) {
    for (const auto& each : entry["windows"]) {
      if (each.value("id", 0U) == window) return true;
    }
    return false;
  };
  const auto own = static_cast<std::uint32_t>(::getpid());
  std::vector<xcb_window_t> minimise;
  for (const Facts& each : Ask(windows)) {
    if (!each.exists || !each.normal || each.hidden || each.iconic || each.identity.pid == own ||
        journaled(each.window)) {
      continue;
    }
    // A presentation is skipped, and the others after it are still minimised.
    const std::string instance = Lowered(each.instance);
    const std::string className = Lowered(each.className);
    if (std::any_of(kPresentationClasses.begin(), kPresentationClasses.end(),
                    [&](const char* known) { return instance == known || className == known; })) {
      continue;
    }
    entry["windows"].push_back(
        {{"id", each.window}, {"pid", each.identity.pid}, {"class", each.identity.wmClass}});
    minimise.push_back(each.window);
  }
  if (minimise.empty()) return;
  mJournal.Put(kId, entry);
  for (const xcb_window_t window : minimise) Minimise(window);
  xcb_flush(mConnection);
}

void X11OtherWindows::Restore() {
  const nlohmann::json* entry = mJournal.Find(kId);
  if (entry == nullptr) return;
  if (!Ready()) {
    mLog.Write("Could not restore the minimised windows: the X server is gone.");
    return;
  }
  std::vector<xcb_window_t> windows;
  std::vector<Identity> identities;
  for (const auto& each : entry->value("windows", nlohmann::json::array())) {
    windows.push_back(each.value("id", 0U));
    identities.push_back({each.value("pid", 0U), each.value("class", std::string())});
  }
  const std::vector<Facts> facts = Ask(windows);
  // Bottom to top, so that the window that was on top ends on top and active.
  for (std::size_t i = 0; i < facts.size(); ++i) {
    // Gone, shown by the user meanwhile, or an id that another client's window has now.
    if (!facts[i].exists || !facts[i].iconic || !(facts[i].identity == identities[i])) continue;
    xcb_map_window(mConnection, windows[i]);
    xcb_ewmh_request_change_active_window(&mEwmh, 0, windows[i], XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_NONE);
  }
  xcb_flush(mConnection);
  mJournal.Remove(kId);
}

}  // namespace Platform::Linux
