/*
 * Drives KWin's Scripting interface over a session-bus connection of its own, on which two report
 * objects take what the scripts send. Connect sets up the connection, both objects and the owner
 * signal once, lazily. LoadWatch writes and loads the long-lived watch, whose Windows reports
 * reach Reported on the main loop and feed latest and the listener. Ask writes a one-off script
 * carrying a random token, starts it, then turns only the private answers context until a matching
 * Answer comes or time runs out, and unloads it. OwnerChanged drops everything tied to the
 * previous KWin and reloads the watch if it was wanted.
 */
#include "platform/linux/window_channel/kwin/kwin_script_channel.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "platform/linux/dbus/gdbus_call.h"
#include "platform/linux/glib_pointers.h"
#include "platform/linux/nested_context_source.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/window_channel/kwin/kwin_report.h"
#include "platform/linux/window_channel/kwin/kwin_script_text.h"
#include "platform/linux/window_channel/kwin/private_script_file.h"

namespace Platform::Linux {
namespace {

constexpr const char* kKWin = "org.kde.KWin";
constexpr const char* kScripting = "org.kde.kwin.Scripting";
constexpr const char* kBus = "org.freedesktop.DBus";
// Where the scripts report: the watch's reports are taken on the thread's main loop, the answers
// of the scripts run once in a private context, so that waiting for one runs nothing else.
constexpr const char* kWatchPath = "/app/plovix/Plovix/KWin";
constexpr const char* kAnswersPath = "/app/plovix/Plovix/KWin/Answers";
// Both objects share this interface. Reported accepts only Windows on the watch path and Answer on
// the answers path.
constexpr const char* kInterface =
    R"xml(<node><interface name="app.plovix.Plovix.KWinReports">
  <method name="Windows"><arg type="s" name="windows" direction="in"/></method>
  <method name="Answer">
    <arg type="s" name="token" direction="in"/><arg type="s" name="answer" direction="in"/>
  </method>
</interface></node>)xml";
constexpr const char* kWatchPlugin = "plovix-watch";
// How long a script run once has to answer, from its loading on.
constexpr gint64 kAnswerWaitUs = 1000 * 1000;
// A KWin that has just taken its name may not have its scripting yet: the watch is loaded again
// a few times, a moment apart.
constexpr guint kReloadDelayMs = 250;
// With the first try at once and 250 ms between the next ones, twenty tries span about five
// seconds unless a silence pause stretches the delay.
constexpr int kReloadTries = 20;
// A KWin that left the watch's loading unanswered for the whole wait (hung, or a program that
// only took its name) is not asked to load it again for this long: each try would hold the main
// thread that long.
constexpr gint64 kSilencePauseUs = 5 * 1000 * 1000;

std::string Token() {
  // Sixteen hex digits plus the terminating NUL, made of letters and digits only as the script
  // text requires.
  char token[17];
  std::snprintf(token, sizeof token, "%08x%08x", g_random_int(), g_random_int());
  return token;
}

}  // namespace

// Its address is the user data of every GDBus callback and timer below, so it lives behind the
// channel's unique_ptr and never moves.
struct KWinScriptChannel::State {
  explicit State(DebugLog& log) : log(log) {}
  ~State();

  bool Connect();
  // The owner of org.kde.KWin as the bus says it now; "" for none.
  std::string AskOwner() const;
  void OwnerChanged(const std::string& newOwner);
  bool LoadWatch();
  void TryReload();
  GVariantPtr Scripting(const char* method, GVariant* parameters, const GVariantType* replyType,
                        int timeoutMs) const;
  // A script run once: its answer, or none when it gave none in time.
  std::optional<std::string> Ask(const std::string& action, const std::vector<std::string>& ids);
  std::vector<std::string> Act(const std::string& action, const std::vector<std::string>& ids);
  void Tell(const std::vector<ChannelWindow>& windows) const;

  // A report comes only from KWin; any other caller is refused and logged.
  bool FromKWin(const gchar* sender, GDBusMethodInvocation* invocation) const;
  void Reported(const gchar* sender, const gchar* path, const gchar* method, GVariant* parameters,
                GDBusMethodInvocation* invocation);

  DebugLog& log;
  // Connect is tried only once: after a failure every later call returns false without trying
  // again.
  bool connectTried = false;
  GObjectPtr<GDBusConnection> connection;
  // This connection's unique name, written into each script as where to report.
  std::string unique;
  GMainContext* answers = nullptr;
  // A source on the thread's main context that dispatches the answers context when nothing is
  // waiting on it.
  GSource* answerTaker = nullptr;
  GDBusNodeInfo* node = nullptr;
  guint watchObject = 0;
  guint answersObject = 0;
  guint ownerSignal = 0;
  guint reloadTimer = 0;
  // Load attempts since the last owner change.
  int reloadTries = 0;
  // Monotonic time in microseconds; before it LoadWatch does not call KWin at all.
  gint64 silentUntil = 0;

  std::string owner;
  // Whether the watch is wanted (loaded again into a new KWin), and loaded into this one.
  bool wanted = false;
  bool loaded = false;
  // Kept until the watch's first report shows that KWin has read it.
  std::optional<PrivateScriptFile> watchFile;
  // The watch's last report, kept only while the watch is loaded into the current owner.
  std::optional<std::vector<ChannelWindow>> latest;
  Changed changed;

  // The script run once that is waited for, and its answer.
  std::string token;
  // The first Answer carrying the awaited token.
  std::optional<std::string> answer;
};

KWinScriptChannel::State::~State() {
  // Its callback holds this pointer, so it must not fire after the State is gone.
  if (reloadTimer != 0) g_source_remove(reloadTimer);
  if (connection) {
    if (loaded) {
      Scripting("unloadScript", g_variant_new("(s)", kWatchPlugin), nullptr, SessionBus::kWaitMs);
    }
    // Unsubscribed and unregistered before the close, so no callback reaches a freed State.
    g_dbus_connection_signal_unsubscribe(connection.get(), ownerSignal);
    g_dbus_connection_unregister_object(connection.get(), watchObject);
    g_dbus_connection_unregister_object(connection.get(), answersObject);
    g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
  }
  if (answerTaker != nullptr) {
    // Destroying detaches it from the main context; unref drops this State's reference.
    g_source_destroy(answerTaker);
    g_source_unref(answerTaker);
  }
  if (node != nullptr) g_dbus_node_info_unref(node);
  if (answers != nullptr) g_main_context_unref(answers);
}

bool KWinScriptChannel::State::Connect() {
  if (connectTried) return connection != nullptr;
  connectTried = true;
  // A connection of the channel's own: its unique name is where the scripts report, and nothing
  // else of Plovix listens there.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr) return false;
  // A new connection rather than the shared one: with MESSAGE_BUS_CONNECTION it registers with the
  // bus and gets a unique name of its own.
  GObjectPtr<GDBusConnection> made(g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
  g_free(address);
  if (!made) return false;
  // The bus or KWin going away must not end the program.
  g_dbus_connection_set_exit_on_close(made.get(), FALSE);
  const gchar* name = g_dbus_connection_get_unique_name(made.get());
  // The name goes into script text unquoted, so it must have the unique-name form.
  if (name == nullptr || !IsUniqueBusName(name)) return false;
  unique = name;
  connection = std::move(made);

  // Static, so it outlives both registrations.
  static const GDBusInterfaceVTable kVtable{
      [](GDBusConnection*, const gchar* sender, const gchar* path, const gchar*,
         const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
         gpointer state) {
        static_cast<State*>(state)->Reported(sender, path, method, parameters, invocation);
      },
      nullptr,
      nullptr,
      {}};
  node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  watchObject = g_dbus_connection_register_object(connection.get(), kWatchPath, node->interfaces[0],
                                                  &kVtable, this, nullptr, nullptr);
  // GDBus dispatches an object's calls in the context that was thread-default when the object was
  // registered. Pushing answers around this registration sends Answer calls to the context Ask
  // turns, while Windows reports go to the main loop.
  answers = g_main_context_new_with_flags(G_MAIN_CONTEXT_FLAGS_OWNERLESS_POLLING);
  g_main_context_push_thread_default(answers);
  answersObject = g_dbus_connection_register_object(
      connection.get(), kAnswersPath, node->interfaces[0], &kVtable, this, nullptr, nullptr);
  g_main_context_pop_thread_default(answers);
  // Answers that come after their wait, and calls of others, are still answered as the thread's
  // main loop goes round.
  answerTaker = NewNestedContextSource(answers);
  GMainContext* loop = g_main_context_ref_thread_default();
  g_source_attach(answerTaker, loop);
  g_main_context_unref(loop);

  // The arg0 filter limits the signal to org.kde.KWin's owner changes. It is subscribed before the
  // owner is first asked, so a change after that question still arrives.
  ownerSignal = g_dbus_connection_signal_subscribe(
      connection.get(), kBus, kBus, "NameOwnerChanged", "/org/freedesktop/DBus", kKWin,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        auto* state = static_cast<State*>(data);
        const gchar* name = nullptr;
        const gchar* oldOwner = nullptr;
        const gchar* newOwner = nullptr;
        // For example, if Ready has already read ":1.50" from the bus, a late signal from ":1.40"
        // to ":1.50" has an old owner that differs from the known one and is ignored. An empty new
        // owner means KWin has left the bus.
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        // Changes older than the owner already known are past.
        if (state->owner == oldOwner) state->OwnerChanged(newOwner);
      },
      this, nullptr);
  owner = AskOwner();
  return true;
}

std::string KWinScriptChannel::State::AskOwner() const {
  const GVariantPtr reply =
      CallAndWait(connection.get(), SessionBus::kWaitMs, kBus, "/org/freedesktop/DBus", kBus,
                  "GetNameOwner", g_variant_new("(s)", kKWin), G_VARIANT_TYPE("(s)"));
  // A failed call, such as when there is no owner, leaves "". An owner not of unique-name form is
  // also taken as none, since it becomes a call destination and the sender check.
  const gchar* name = "";
  if (reply) g_variant_get(reply.get(), "(&s)", &name);
  return IsUniqueBusName(name) ? name : "";
}

void KWinScriptChannel::State::OwnerChanged(const std::string& newOwner) {
  // A repeat of the known owner changes nothing.
  if (newOwner == owner) return;
  // Listeners hear of a loss only when there was an owner before, not on the first discovery of
  // one.
  const bool had = !owner.empty();
  owner = newOwner;
  // Everything below belonged to the previous KWin, including a silence pause meant for it.
  // Resetting watchFile deletes its script file.
  silentUntil = 0;
  loaded = false;
  latest.reset();
  watchFile.reset();
  if (reloadTimer != 0) g_source_remove(reloadTimer);
  reloadTimer = 0;
  if (had) {
    log.Write(owner.empty() ? "KWin channel: KWin has gone"
                            : "KWin channel: KWin has restarted as " + owner);
    Tell({});
  }
  // The watch is reloaded only if something has already asked for it through LoadWatch.
  if (!owner.empty() && wanted) {
    reloadTries = 0;
    TryReload();
  }
}

void KWinScriptChannel::State::TryReload() {
  // The counter rises only on failure, so success ends the retries at once.
  if (LoadWatch() || ++reloadTries >= kReloadTries) return;
  const gint64 silence = std::max<gint64>(0, silentUntil - g_get_monotonic_time());
  // The delay is the longer of 250 ms and the remaining pause; with silentUntil 3.2 s ahead the
  // timer waits 3200 ms.
  reloadTimer = g_timeout_add(
      std::max(kReloadDelayMs, static_cast<guint>(silence / 1000)),
      [](gpointer data) {
        auto* state = static_cast<State*>(data);
        // Cleared first because returning G_SOURCE_REMOVE ends this source, and TryReload may
        // store a new one.
        state->reloadTimer = 0;
        state->TryReload();
        return G_SOURCE_REMOVE;
      },
      this);
}

GVariantPtr KWinScriptChannel::State::Scripting(const char* method, GVariant* parameters,
                                                const GVariantType* replyType,
                                                int timeoutMs) const {
  // To KWin's own connection: a call meant for one KWin never reaches the next.
  return CallAndWait(connection.get(), timeoutMs, owner, "/Scripting", kScripting, method,
                     parameters, replyType);
}

bool KWinScriptChannel::State::LoadWatch() {
  // Set even when the load fails, so a later owner change tries again.
  wanted = true;
  if (loaded) return true;
  if (owner.empty() || g_get_monotonic_time() < silentUntil) return false;
  std::optional<PrivateScriptFile> file = PrivateScriptFile::Write(KWinWatchScript(unique));
  if (!file) return false;
  // One left by an earlier run of Plovix would take the name.
  const gint64 asked = g_get_monotonic_time();
  // The call counts as unanswered only if it used the whole wait; a quick failure goes on to the
  // load.
  if (!Scripting("unloadScript", g_variant_new("(s)", kWatchPlugin), nullptr,
                 SessionBus::kWaitMs) &&
      g_get_monotonic_time() - asked >= gint64{SessionBus::kWaitMs} * 1000) {
    silentUntil = g_get_monotonic_time() + kSilencePauseUs;
    return false;
  }
  const GVariantPtr id =
      Scripting("loadScript", g_variant_new("(ss)", file->Path().c_str(), kWatchPlugin),
                G_VARIANT_TYPE("(i)"), SessionBus::kWaitMs);
  gint32 number = -1;
  if (id) g_variant_get(id.get(), "(i)", &number);
  // A negative number, or no reply at all (which leaves -1), is taken as refusal.
  if (number < 0) return false;
  if (!Scripting("start", nullptr, nullptr, SessionBus::kWaitMs)) {
    // Unloaded so the plugin name does not block the next try.
    Scripting("unloadScript", g_variant_new("(s)", kWatchPlugin), nullptr, SessionBus::kWaitMs);
    return false;
  }
  loaded = true;
  // The file is kept until the first report shows that KWin has read it.
  watchFile = std::move(file);
  log.Write("KWin channel: the watch script is loaded into KWin " + owner);
  return true;
}

std::optional<std::string> KWinScriptChannel::State::Ask(const std::string& action,
                                                         const std::vector<std::string>& ids) {
  if (!Connect() || owner.empty()) return std::nullopt;
  const std::string asked = Token();
  const std::optional<PrivateScriptFile> file =
      PrivateScriptFile::Write(KWinActScript(unique, action, ids, asked));
  if (!file) return std::nullopt;
  // The token in the plugin name keeps each one-off script apart from the watch and from any other
  // one-off script still loaded.
  const std::string plugin = "plovix-" + action + "-" + asked;
  const gint64 deadline = g_get_monotonic_time() + kAnswerWaitUs;
  // The milliseconds left, but at least 1. For example, if loadScript takes 300 ms of the 1000 ms
  // wait, start gets 700.
  const auto left = [deadline] {
    return static_cast<int>(std::max<gint64>(1, (deadline - g_get_monotonic_time()) / 1000));
  };
  // Set before loading, so an answer is accepted whenever it is dispatched.
  token = asked;
  answer.reset();
  const GVariantPtr id =
      Scripting("loadScript", g_variant_new("(ss)", file->Path().c_str(), plugin.c_str()),
                G_VARIANT_TYPE("(i)"), left());
  gint32 number = -1;
  if (id) g_variant_get(id.get(), "(i)", &number);
  if (number >= 0 && Scripting("start", nullptr, nullptr, left())) {
    bool timeUp = false;
    // Attached to answers, so the loop below wakes at the deadline even if no answer comes.
    GSource* timer = g_timeout_source_new(static_cast<guint>(left()));
    g_source_set_callback(
        timer,
        [](gpointer up) -> gboolean {
          *static_cast<bool*>(up) = true;
          return G_SOURCE_REMOVE;
        },
        &timeUp, nullptr);
    g_source_attach(timer, answers);
    while (!answer && !timeUp) g_main_context_iteration(answers, TRUE);
    // timeUp lives on this stack frame, so the timer must not outlive it, whether or not it fired.
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  // Unloaded also when start failed or time ran out, but only if it was loaded.
  if (number >= 0) {
    Scripting("unloadScript", g_variant_new("(s)", plugin.c_str()), nullptr, SessionBus::kWaitMs);
  }
  // With the token cleared, a late answer is ignored. exchange hands back the answer and leaves
  // the member empty.
  token.clear();
  return std::exchange(answer, std::nullopt);
}

std::vector<std::string> KWinScriptChannel::State::Act(const std::string& action,
                                                       const std::vector<std::string>& ids) {
  std::vector<std::string> valid;
  std::set<std::string> seen;
  for (const std::string& id : ids) {
    if (valid.size() >= kMaxWindows) break;
    // For example, ids {A, A, "x"} leave {A} and log two left out. Ids past the cap are counted in
    // the log as well.
    if (IsKWinWindowId(id) && seen.insert(id).second) valid.push_back(id);
  }
  if (valid.size() < ids.size()) {
    log.Write("KWin channel: " + std::to_string(ids.size() - valid.size()) +
              " window ids left out that are not KWin's or came twice");
  }
  if (valid.empty()) return {};
  const std::optional<std::string> answered = Ask(action, valid);
  if (!answered) return {};
  // An unreadable answer gives an empty list, and only ids that were asked for come back.
  return ReadKWinIds(*answered, valid).value_or(std::vector<std::string>());
}

void KWinScriptChannel::State::Tell(const std::vector<ChannelWindow>& windows) const {
  // The listener may replace itself.
  const Changed listener = changed;
  if (listener) listener(windows);
}

bool KWinScriptChannel::State::FromKWin(const gchar* sender,
                                        GDBusMethodInvocation* invocation) const {
  // With no owner known, every report is refused.
  if (sender != nullptr && !owner.empty() && owner == sender) return true;
  log.Write(std::string("KWin channel: refused a report from ") +
            (sender != nullptr ? sender : "(no sender)") + ", which is not KWin");
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                             "Only KWin reports here");
  return false;
}

void KWinScriptChannel::State::Reported(const gchar* sender, const gchar* path, const gchar* method,
                                        GVariant* parameters, GDBusMethodInvocation* invocation) {
  if (!FromKWin(sender, invocation)) return;
  const std::string where = path;
  const std::string name = method;
  if (where == kWatchPath && name == "Windows") {
    const gchar* json = nullptr;
    g_variant_get(parameters, "(&s)", &json);
    std::optional<std::vector<ChannelWindow>> windows = ReadKWinWindows(json);
    // A malformed report is refused and changes nothing.
    if (!windows) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.InvalidArgs", "Not a list of windows");
      return;
    }
    // The script's call is answered before the listener runs.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // A report that arrives while the watch is not loaded into the current owner is acknowledged
    // but dropped.
    if (!loaded) return;
    watchFile.reset();
    latest = std::move(windows);
    Tell(*latest);
    return;
  }
  if (where == kAnswersPath && name == "Answer") {
    const gchar* told = nullptr;
    const gchar* json = nullptr;
    g_variant_get(parameters, "(&s&s)", &told, &json);
    // Only the first matching answer is taken while Ask waits. An answer for an earlier Ask finds
    // the token cleared or changed and is dropped.
    if (!token.empty() && token == told && !answer) answer = json;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  // This also covers a known method on the wrong path, such as Answer sent to the watch path.
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                             "No such method here");
}

KWinScriptChannel::KWinScriptChannel(DebugLog& log) : mState(std::make_unique<State>(log)) {}

KWinScriptChannel::~KWinScriptChannel() = default;

bool KWinScriptChannel::Ready() {
  State& state = *mState;
  if (!state.Connect()) return false;
  // The bus's word now, ahead of its signal still on the way.
  state.OwnerChanged(state.AskOwner());
  return !state.owner.empty() && state.LoadWatch();
}

std::optional<std::vector<ChannelWindow>> KWinScriptChannel::Windows() {
  State& state = *mState;
  if (!state.Connect()) return std::nullopt;
  // While the watch is loaded and has reported, its last report is served without calling KWin;
  // otherwise a one-off "list" script answers.
  if (state.loaded && state.latest) return state.latest;
  const std::optional<std::string> answered = state.Ask("list", {});
  if (!answered) return std::nullopt;
  // Gives none if the answer is not a JSON array.
  return ReadKWinWindows(*answered);
}

std::vector<std::string> KWinScriptChannel::Minimise(const std::vector<std::string>& ids) {
  return mState->Act("minimise", ids);
}

std::vector<std::string> KWinScriptChannel::Unminimise(const std::vector<std::string>& ids) {
  return mState->Act("unminimise", ids);
}

void KWinScriptChannel::Watch(Changed changed) {
  State& state = *mState;
  state.changed = std::move(changed);
  // An empty function only stops the calls and loads nothing.
  if (!state.changed || !state.Connect()) return;
  // A listener set after the watch has reported hears the last report at once; otherwise its first
  // call comes with the watch's first report.
  if (state.LoadWatch() && state.latest) state.Tell(*state.latest);
}

}  // namespace Platform::Linux
