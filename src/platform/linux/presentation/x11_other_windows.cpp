/*
 * Minimises the other applications' normal windows on an X11 desktop for a presentation, and
 * brings them back afterwards. Apply reads the EWMH stacking list and asks all its questions about
 * every window in one batch (Ask). It journals each window it will minimise, with the window's
 * client identity, and only then sends the ICCCM minimise requests. Restore re-asks about the
 * journaled windows and waits briefly for minimises still in flight (AwaitMinimising). It then
 * maps only those windows that still exist, are still iconic and keep the same identity. Ready
 * must succeed before any of this, and it learns the atoms once per object.
 */
#include "platform/linux/presentation/x11_other_windows.h"

#include <unistd.h>
#include <xcb/res.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "platform/linux/presentation/journal_entry.h"

namespace Platform::Linux {
namespace {

// The journal id of the single entry that holds every window this change minimised; Apply, Accepts
// and Restore all use it.
constexpr const char* kId = "x11 windows";
// ICCCM's IconicState: the value of WM_STATE's first word for a minimised window, and the state
// WM_CHANGE_STATE asks for.
constexpr std::uint32_t kIconicState = 3;
// How long a window manager may take to do the minimises of one switch, and how often Restore
// looks again meanwhile.
constexpr auto kMinimiseBound = std::chrono::seconds(5);
constexpr auto kMinimiseLook = std::chrono::milliseconds(10);

// Interns with only_if_exists 0, so the server creates the atom if it has none; it waits for the
// reply, and a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

bool Contains(const xcb_ewmh_get_atoms_reply_t& atoms, xcb_atom_t atom) {
  return std::find(atoms.atoms, atoms.atoms + atoms.atoms_len, atom) !=
         atoms.atoms + atoms.atoms_len;
}

// Kept as it is: none of these grows when the journal's JSON writes it.
bool Printable(unsigned char c) {
  // Excludes space, control bytes, DEL and every byte above 0x7f. It also excludes '%', the escape
  // byte of ClassText, and the quote and backslash that JSON would escape.
  return c > ' ' && c < 0x7f && c != '%' && c != '"' && c != '\\';
}

// FNV-1a: tells two long classes apart that share the part that is kept.
std::uint64_t Hash(const std::string& bytes) {
  // The 64-bit FNV-1a offset basis and prime; each byte is XORed in before the multiply, and the
  // product wraps modulo 2^64.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Accepts what ClassText can produce: at most kMaxClassText bytes, each one printable or '%'; the
// '#' of a hash passes as printable.
bool IsClassText(const nlohmann::json& text) {
  if (!text.is_string()) return false;
  const auto& value = text.get_ref<const std::string&>();
  return value.size() <= X11OtherWindows::kMaxClassText &&
         std::all_of(value.begin(), value.end(),
                     [](unsigned char c) { return Printable(c) || c == '%'; });
}

// A journaled window needs exactly these four keys, a nonzero 32-bit id, a 32-bit pid and client,
// and a class text. Accepts demands this of every window before Restore reads any field with get.
bool IsWindowEntry(const nlohmann::json& each) {
  return HasExactly(each, {"class", "client", "id", "pid"}) && IsUint32(each["id"]) &&
         each["id"] != 0 && IsUint32(each["pid"]) && IsUint32(each["client"]) &&
         IsClassText(each["class"]);
}

}  // namespace

// What one batch of requests told about a window.
struct X11OtherWindows::Facts {
  xcb_window_t window = XCB_NONE;
  // True only when both the reader's answer and the WM_STATE reply came back.
  bool exists = false;
  bool normal = true;  // no type: a normal window, by the rules
  bool hidden = false;
  bool iconic = false;
  WindowFacts facts;
  Identity identity;
};

X11OtherWindows::X11OtherWindows(RestoreJournal& journal, DebugLog& log,
                                 xcb_connection_t* connection, WindowJudge judge)
    : mJournal(journal),
      mLog(log),
      mConnection(connection),
      mJudge(std::move(judge)),
      mReader(connection) {}

X11OtherWindows::~X11OtherWindows() {
  // mEwmhReady is set only when the atom replies succeeded, so a failed or never-run Ready leaves
  // nothing to wipe.
  if (mEwmhReady) xcb_ewmh_connection_wipe(&mEwmh);
}

// Joins instance and class with a dot and escapes any other byte as '%' plus two hex digits: "my
// app" and "App" give "my%20app.App". Past 200 bytes, the first 183 are kept and then '#' and the
// 16 hex digits of the unescaped text's hash, 200 in all.
std::string X11OtherWindows::ClassText(const std::string& instance, const std::string& className) {
  const std::string raw = instance + "." + className;
  std::string text;
  for (const unsigned char c : raw) {
    if (Printable(c)) {
      text.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      // Four bytes hold '%', two hex digits and the terminating NUL.
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      text.append(escaped);
    }
  }
  if (text.size() <= kMaxClassText) return text;
  char hash[18];
  std::snprintf(hash, sizeof hash, "#%016llx", static_cast<unsigned long long>(Hash(raw)));
  return text.substr(0, kMaxClassText - (sizeof hash - 1)) + hash;
}

// The first call sends the EWMH atom requests and starts the reader while they are in flight, then
// reads their replies. Later calls repeat the stored outcome, though a connection that has since
// failed still makes them false. WM_CHANGE_STATE is required because Minimise sends it.
bool X11OtherWindows::Ready() {
  if (!Usable()) return false;
  if (!mAtomsAsked) {
    mAtomsAsked = true;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(mConnection, &mEwmh);
    mReaderReady = mReader.Start();
    mEwmhReady = xcb_ewmh_init_atoms_replies(&mEwmh, cookies, nullptr) != 0;
    mWmChangeState = Atom(mConnection, "WM_CHANGE_STATE");
    mWmState = Atom(mConnection, "WM_STATE");
    // Clients' processes are known to X-Resource 1.2 and later.
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(mConnection, &xcb_res_id);
    // X-Resource 1.2 is asked for. mClientIds stays false when the extension is absent, the reply
    // fails or the server is older, and Ask then skips the client query.
    if (res != nullptr && res->present != 0) {
      xcb_res_query_version_reply_t* version = xcb_res_query_version_reply(
          mConnection, xcb_res_query_version(mConnection, 1, 2), nullptr);
      mClientIds =
          version != nullptr &&
          (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
      std::free(version);
    }
  }
  return mEwmhReady && mReaderReady && mWmChangeState != XCB_ATOM_NONE;
}

bool X11OtherWindows::Usable() const {
  return mConnection != nullptr && xcb_connection_has_error(mConnection) == 0;
}

// Sends every request for every window first and reads the replies only afterwards, in the same
// order, so all windows wait on their replies together. The result has one Facts per window, in
// the order given.
std::vector<X11OtherWindows::Facts> X11OtherWindows::Ask(const std::vector<xcb_window_t>& windows) {
  struct Cookies {
    X11WindowReader::Requests reading;
    xcb_get_property_cookie_t type, wmState, pid;
    xcb_res_query_client_ids_cookie_t client;
  };
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (const xcb_window_t window : windows) {
    // Asks only for the process id of the client that owns the window.
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    cookies.push_back({mReader.Ask(window), xcb_ewmh_get_wm_window_type(&mEwmh, window),
                       xcb_get_property(mConnection, 0, window, mWmState, mWmState, 0, 2),
                       xcb_ewmh_get_wm_pid(&mEwmh, window),
                       mClientIds ? xcb_res_query_client_ids(mConnection, 1, &spec)
                                  : xcb_res_query_client_ids_cookie_t{}});
  }
  std::vector<Facts> facts(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    Facts& each = facts[i];
    each.window = windows[i];
    // Without a reading, facts and hidden keep their defaults and the window counts as gone.
    const std::optional<X11WindowReader::Reading> reading = mReader.Answer(cookies[i].reading);
    if (reading) {
      each.facts = reading->facts;
      each.hidden = reading->hidden;
    }
    xcb_ewmh_get_atoms_reply_t atoms;
    // Without a type property the reply fails and normal stays true. With one, the window is
    // normal only when the list holds NORMAL.
    if (xcb_ewmh_get_wm_window_type_reply(&mEwmh, cookies[i].type, &atoms, nullptr) != 0) {
      each.normal = Contains(atoms, mEwmh._NET_WM_WINDOW_TYPE_NORMAL);
      xcb_ewmh_get_atoms_reply_wipe(&atoms);
    }
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* state =
        xcb_get_property_reply(mConnection, cookies[i].wmState, &error);
    // A window that is gone answers with an error.
    each.exists = reading.has_value() && state != nullptr;
    // Two 32-bit words were asked for, but only the first, the state, is read; a shorter or empty
    // value leaves iconic false.
    if (state != nullptr && xcb_get_property_value_length(state) >= 4) {
      each.iconic = *static_cast<std::uint32_t*>(xcb_get_property_value(state)) == kIconicState;
    }
    std::free(state);
    std::free(error);
    // A window without _NET_WM_PID keeps pid 0.
    xcb_ewmh_get_wm_pid_reply(&mEwmh, cookies[i].pid, &each.identity.pid, nullptr);
    each.identity.wmClass = ClassText(each.facts.instance, each.facts.className);
    if (mClientIds) {
      xcb_generic_error_t* clientError = nullptr;
      xcb_res_query_client_ids_reply_t* client =
          xcb_res_query_client_ids_reply(mConnection, cookies[i].client, &clientError);
      if (client != nullptr) {
        // Of several values carrying the pid mask, the last one read is kept; none leaves client
        // at 0.
        for (auto id = xcb_res_query_client_ids_ids_iterator(client); id.rem > 0;
             xcb_res_client_id_value_next(&id)) {
          if ((id.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
              xcb_res_client_id_value_value_length(id.data) >= 1) {
            each.identity.client = *xcb_res_client_id_value_value(id.data);
          }
        }
      }
      std::free(client);
      std::free(clientError);
    }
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
  // Sent to the first screen's root with both substructure masks, so the window manager that
  // redirects the root receives it. The window's state changes only when the window manager acts
  // on it.
  xcb_send_event(mConnection, 0, mEwmh.screens[0]->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

// Adds to any entry already journaled and writes the whole entry. The minimises are sent only
// after that, so if the journal refuses, no window is touched.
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
  std::set<xcb_window_t> journaled;
  for (const auto& each : entry["windows"]) journaled.insert(each["id"].get<xcb_window_t>());
  std::size_t left = 0;
  const auto own = static_cast<std::uint32_t>(::getpid());
  std::vector<xcb_window_t> minimise;
  for (const Facts& each : Ask(windows)) {
    // Skips windows that are gone, of another type, hidden, already minimised, Plovix's own by
    // _NET_WM_PID, or already in the entry from an earlier Apply.
    if (!each.exists || !each.normal || each.hidden || each.iconic || each.identity.pid == own ||
        journaled.count(each.window) != 0) {
      continue;
    }
    // A window left on the screen is skipped, and the others after it are still minimised.
    if (mJudge && mJudge(each.facts) != WindowVerdict::Other) continue;
    // Beyond kMaxWindows, windows are only counted for the log, so the entry never holds more than
    // Accepts allows.
    if (entry["windows"].size() >= kMaxWindows) {
      ++left;
      continue;
    }
    entry["windows"].push_back({{"id", each.window},
                                {"pid", each.identity.pid},
                                {"client", each.identity.client},
                                {"class", each.identity.wmClass}});
    minimise.push_back(each.window);
  }
  if (left > 0) {
    mLog.Write("Left " + std::to_string(left) +
               " windows as they are: " + std::to_string(kMaxWindows) + " are minimised at most.");
  }
  // An empty batch writes nothing, and an earlier entry stays as it was.
  if (minimise.empty() || !mJournal.Put(kId, entry)) return;
  for (const xcb_window_t window : minimise) Minimise(window);
  xcb_flush(mConnection);
  // Kept for AwaitMinimising; the time is that of the latest batch, so its five-second bound runs
  // from there.
  mMinimising.insert(minimise.begin(), minimise.end());
  mMinimisedAt = std::chrono::steady_clock::now();
}

bool X11OtherWindows::Accepts(const std::string& id, const nlohmann::json& entry) const {
  // A list of windows that is empty is refused, as Apply never journals one.
  if (id != kId || !HasExactly(entry, {"windows"})) return false;
  const nlohmann::json& windows = entry["windows"];
  return windows.is_array() && !windows.empty() && windows.size() <= kMaxWindows &&
         std::all_of(windows.begin(), windows.end(), IsWindowEntry);
}

// Every 10 ms, looks again at the windows this run asked to minimise that exist, keep their
// identity and are not yet iconic. It returns once none are left, or five seconds after the latest
// batch. After a restart it returns at once, as mMinimising is then empty.
void X11OtherWindows::AwaitMinimising(std::vector<Facts>& facts,
                                      const std::vector<Identity>& identities) {
  const auto deadline = mMinimisedAt + kMinimiseBound;
  for (;;) {
    std::vector<std::size_t> pending;
    std::vector<xcb_window_t> windows;
    for (std::size_t i = 0; i < facts.size(); ++i) {
      if (facts[i].exists && !facts[i].iconic && facts[i].identity == identities[i] &&
          mMinimising.count(facts[i].window) != 0) {
        pending.push_back(i);
        windows.push_back(facts[i].window);
      }
    }
    if (pending.empty() || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kMinimiseLook);
    const std::vector<Facts> again = Ask(windows);
    for (std::size_t j = 0; j < pending.size(); ++j) facts[pending[j]] = again[j];
  }
}

// A rejected entry is dropped. Without an X server the entry stays for a later try. Once the
// requests are sent, the entry is removed even if some windows were skipped.
void X11OtherWindows::Restore() {
  const nlohmann::json* entry = mJournal.Find(kId);
  if (entry == nullptr) return;
  if (!Accepts(kId, *entry)) {
    mJournal.Remove(kId);
    return;
  }
  if (!Ready()) {
    mLog.Write("Could not restore the minimised windows: the X server is gone.");
    return;
  }
  std::vector<xcb_window_t> windows;
  std::vector<Identity> identities;
  for (const auto& each : (*entry)["windows"]) {
    windows.push_back(each["id"].get<xcb_window_t>());
    // Identities are built in the same order as windows, so facts[i] and identities[i] always
    // describe the same journaled window.
    identities.push_back({each["pid"].get<std::uint32_t>(), each["client"].get<std::uint32_t>(),
                          each["class"].get<std::string>()});
  }
  std::vector<Facts> facts = Ask(windows);
  // Switched off right after on: the window manager may still be minimising.
  AwaitMinimising(facts, identities);
  mMinimising.clear();
  // Bottom to top, so that the window that was on top ends on top and active.
  for (std::size_t i = 0; i < facts.size(); ++i) {
    // Gone, shown by the user meanwhile, or an id that another client's window has now.
    if (!facts[i].exists || !facts[i].iconic || !(facts[i].identity == identities[i])) continue;
    // Mapping undoes the iconic state, and the active-window request then raises the window; in
    // journal order, the last one mapped ends active.
    xcb_map_window(mConnection, windows[i]);
    xcb_ewmh_request_change_active_window(&mEwmh, 0, windows[i], XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_NONE);
  }
  xcb_flush(mConnection);
  mJournal.Remove(kId);
}

}  // namespace Platform::Linux
