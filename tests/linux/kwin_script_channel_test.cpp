// KDE Plasma's window channel against a KWin made for the test on a private session bus: it loads,
// starts and unloads scripts as KWin does and plays their part, reporting from its own connection
// what the script it read would have. What the channel takes from whom, what reaches a script, the
// bounds, a KWin that restarts and one that never answers.

#include "platform/linux/window_channel/kwin/kwin_script_channel.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "linux/fake_dbus_service.h"
#include "linux/linux_session.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;
using ::Desktop::WaitUntil;

// The channel's own connection takes the watch script's reports as Windows calls on kReportsPath
// and the one-shot scripts' replies as Answer calls on kAnswersPath, both under the kReports
// interface.
constexpr const char* kReportsPath = "/app/plovix/Plovix/KWin";
constexpr const char* kAnswersPath = "/app/plovix/Plovix/KWin/Answers";
constexpr const char* kReports = "app.plovix.Plovix.KWinReports";
// FakeKWin's service and SilentKWin both register this interface at /Scripting. loadScript takes a
// file path and a plugin name and returns an int, which Handle sets to -1 when that plugin is
// already loaded.
constexpr const char* kScripting = R"xml(<node><interface name="org.kde.kwin.Scripting">
  <method name="loadScript">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="i" direction="out"/>
  </method>
  <method name="start"/>
  <method name="unloadScript"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  <method name="isScriptLoaded">
    <arg type="s" direction="in"/><arg type="b" direction="out"/>
  </method>
</interface></node>)xml";

// These are ids in KWin's braced form. The tests add kFirst and kSecond to the window table but
// never kGone, so a script that asks for kGone finds no window.
const std::string kFirst = "{0f7c1a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b}";
const std::string kSecond = "{1e2d3c4b-5a69-4788-9aab-bccddeeff001}";
const std::string kGone = "{99999999-9999-4999-8999-999999999999}";

// Keeps every line the channel writes, so tests can look for a phrase anywhere in the log.
class Log : public DebugLog {
 public:
  void Write(const std::string& line) override { lines.push_back(line); }
  // Matches by substring, so a check need not spell out a whole line. An empty log never matches.
  bool Has(const std::string& part) const {
    for (const std::string& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

// Runs what is due on the test thread's main loop, as Qt's event loop does in Plovix, until the
// condition holds.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  // On each poll it runs every source of the default main context that is ready, without blocking,
  // and then tests the condition. D-Bus replies and signals for the channel are delivered on that
  // context, so without this drain the channel's callbacks would never run on the test thread.
  return WaitUntil(
      [&] {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return condition();
      },
      timeout);
}

// Gives the first capture group of the first match, or an empty string when nothing matches. So
// the pattern must hold one group.
std::string Match(const std::string& text, const std::string& pattern) {
  std::smatch found;
  const std::regex expression(pattern);
  return std::regex_search(text, found, expression) ? found[1].str() : std::string();
}

// How the fake KWin answers the scripts run once.
enum class Answers {
  kHonest,        // as the script would
  kSilent,        // never
  kWrongToken,    // with another request's token
  kFromStranger,  // from a connection that is not KWin's
  kNotJson,       // with text that is no list
  kUnasked,       // with ids that were not asked about besides those acted on
};

// Start flips minimised when a script minimises or restores the window, and reports title as the
// window's title.
struct FakeWindow {
  std::string id;
  std::string title;
  bool minimised = false;
};

// KWin's scripting as Plovix uses it, with a table of windows.
class FakeKWin {
 public:
  // mService owns org.kde.KWin at /Scripting and sends each call to Handle. mStranger is a second
  // bus connection with its own unique name, so messages sent from it do not come from KWin's
  // connection. Members are built in declaration order, so the mutex and tables exist before
  // mService can deliver a call.
  explicit FakeKWin(Answers answers = Answers::kHonest)
      : mAnswers(answers),
        mService(g_getenv("DBUS_SESSION_BUS_ADDRESS"), "org.kde.KWin", "/Scripting", kScripting,
                 [this](const Support::FakeDBusService::Call& call) { return Handle(call); }),
        mStranger(g_dbus_connection_new_for_address_sync(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr)) {}
  // The stranger connection is released here. The members, mService among them, are destroyed
  // afterwards in reverse order, so the service goes before the tables that Handle uses.
  ~FakeKWin() { g_object_unref(mStranger); }

  // Every access to the table takes mMutex, as Handle and Start do.
  void Add(FakeWindow window) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWindows.push_back(std::move(window));
  }
  // Returns false both for an id that is not in the table and for a window that is shown.
  bool Minimised(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const FakeWindow& window : mWindows) {
      if (window.id == id) return window.minimised;
    }
    return false;
  }
  // The scripts started so far, as read from their files.
  std::vector<std::string> Started() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStarted;
  }
  // Counts every loadScript call, refused duplicates included. Loaded, by contrast, counts only
  // the plugins still loaded, since unloadScript removes them.
  int Loads() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLoads;
  }
  std::size_t Loaded() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLoaded.size();
  }
  // The connection the scripts report to.
  std::string Channel() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mChannel;
  }
  // A report of the watch script, from KWin's connection or a stranger's.
  void Report(const std::string& json, bool fromStranger = false) const {
    const std::string channel = Channel();
    // The stranger's call is sent without waiting for a reply. The other path sends through the
    // service's own connection, which is the one the channel should take as KWin.
    if (fromStranger) {
      g_dbus_connection_call(mStranger, channel.c_str(), kReportsPath, kReports, "Windows",
                             g_variant_new("(s)", json.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                             -1, nullptr, nullptr, nullptr);
      return;
    }
    mService.Send(channel, kReportsPath, kReports, "Windows", g_variant_new("(s)", json.c_str()));
  }
  // An error answered to a call made as the stranger.
  std::string StrangerCall(const std::string& path, const std::string& method,
                           GVariant* parameters) const {
    // Blocks for up to 5000 ms. Returns the error's message text, or an empty string when the call
    // succeeded.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(mStranger, Channel().c_str(), path.c_str(),
                                                  kReports, method.c_str(), parameters, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply != nullptr) g_variant_unref(reply);
    if (error == nullptr) return "";
    std::string name = error->message;
    g_error_free(error);
    return name;
  }
  std::string WindowsJson() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return WindowsJsonLocked();
  }

 private:
  // The caller must hold mMutex. Each window uses the keys the channel parses, with app, cls and
  // pid the same for every window. For example, app shows up as facts.instance and cls as
  // facts.className in the first test.
  std::string WindowsJsonLocked() const {
    nlohmann::json list = nlohmann::json::array();
    for (const FakeWindow& window : mWindows) {
      list.push_back({{"id", window.id},
                      {"app", "org.kde.kate"},
                      {"cls", "kate"},
                      {"title", window.title},
                      {"role", ""},
                      {"fs", false},
                      {"min", window.minimised},
                      {"pid", 4242}});
    }
    return list.dump();
  }

  // The lock is held for the whole call. loadScript always adds to mLoads, so the n-th load
  // answers n. A plugin that is already loaded gets -1 and is neither stored nor queued. start
  // runs the queued scripts in load order and empties the queue. Any other method reads one plugin
  // name and answers whether it was loaded, and only unloadScript removes it.
  GVariant* Handle(const Support::FakeDBusService::Call& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    const std::string method = call.method;
    if (method == "loadScript") {
      const gchar* path = nullptr;
      const gchar* plugin = nullptr;
      g_variant_get(call.parameters, "(&s&s)", &path, &plugin);
      ++mLoads;
      if (mLoaded.count(plugin) != 0) return g_variant_new("(i)", -1);
      mLoaded[plugin] = path;
      mPending.push_back(path);
      return g_variant_new("(i)", mLoads);
    }
    if (method == "start") {
      for (const std::string& path : mPending) Start(path);
      mPending.clear();
      return nullptr;
    }
    const gchar* plugin = nullptr;
    g_variant_get(call.parameters, "(&s)", &plugin);
    const bool loaded = mLoaded.count(plugin) != 0;
    if (method == "unloadScript") mLoaded.erase(plugin);
    return g_variant_new("(b)", loaded);
  }

  // Reads the script as KWin does when it starts it, and reports what it would.
  void Start(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = text.str();
    mStarted.push_back(script);
    mChannel = Match(script, "var plovixService = \"([^\"]*)\"");
    const std::string action = Match(script, "var action = \"([a-z]*)\"");
    if (action.empty()) {
      mService.Send(mChannel, kReportsPath, kReports, "Windows",
                    g_variant_new("(s)", WindowsJsonLocked().c_str()));
      return;
    }
    if (mAnswers == Answers::kSilent) return;
    std::string token = Match(script, "\"Answer\", \"([0-9a-f]*)\"");
    const auto ids = nlohmann::json::parse(Match(script, "var ids = (\\[[^\\]]*\\]);"));
    nlohmann::json acted = nlohmann::json::array();
    // A minimise acts only on shown windows and an unminimise only on minimised ones. Those
    // changed are listed in table order. For example, with kFirst shown and kSecond minimised,
    // minimising {kFirst, kSecond, kGone} acts on kFirst alone.
    for (FakeWindow& window : mWindows) {
      if (std::find(ids.begin(), ids.end(), window.id) == ids.end()) continue;
      if (action == "minimise" && !window.minimised) {
        window.minimised = true;
        acted.push_back(window.id);
      } else if (action == "unminimise" && window.minimised) {
        window.minimised = false;
        acted.push_back(window.id);
      }
    }
    // A list script answers with the whole table, and others with the ids acted on. The Answers
    // mode then replaces the token, the text or the sender. kUnasked names kGone, which was never
    // asked about, beside kFirst.
    std::string answer = action == "list" ? WindowsJsonLocked() : acted.dump();
    if (mAnswers == Answers::kWrongToken) token = "0123456789abcdef";
    if (mAnswers == Answers::kNotJson) answer = "{\"not\": \"a list\"";
    if (mAnswers == Answers::kUnasked) answer = nlohmann::json::array({kGone, kFirst}).dump();
    GVariant* parameters = g_variant_new("(ss)", token.c_str(), answer.c_str());
    if (mAnswers == Answers::kFromStranger) {
      g_dbus_connection_call(mStranger, mChannel.c_str(), kAnswersPath, kReports, "Answer",
                             parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                             nullptr);
      return;
    }
    mService.Send(mChannel, kAnswersPath, kReports, "Answer", parameters);
  }

  const Answers mAnswers;
  mutable std::mutex mMutex;
  std::vector<FakeWindow> mWindows;
  // mPending holds paths loaded but not yet started. mStarted holds the text of every started
  // script, in start order.
  std::map<std::string, std::string> mLoaded;  // plugin name: file
  std::vector<std::string> mPending;
  std::vector<std::string> mStarted;
  std::string mChannel;
  int mLoads = 0;
  Support::FakeDBusService mService;
  GDBusConnection* mStranger;
};

// A program that owns KWin's name and never answers a call: a KWin that hangs, or one that only
// says it is KWin.
class SilentKWin {
 public:
  // Uses its own bus connection, so the test thread's default context plays no part in its calls.
  SilentKWin()
      : mConnection(g_dbus_connection_new_for_address_sync(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr)),
        mNode(g_dbus_node_info_new_for_xml(kScripting, nullptr)) {
    // The handler stores each invocation and never returns a reply, so every caller waits until
    // its own timeout. The stored invocations are released in the destructor.
    static const GDBusInterfaceVTable kKeepsEveryCall{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
           GDBusMethodInvocation* invocation, gpointer calls) {
          static_cast<std::vector<GDBusMethodInvocation*>*>(calls)->push_back(invocation);
        },
        nullptr,
        nullptr,
        {}};
    // Its calls come on a context that nothing runs: none is ever answered.
    g_main_context_push_thread_default(mContext);
    // Registration binds the handler to the thread-default context at that moment, which is why
    // mContext is pushed around it.
    mObject = g_dbus_connection_register_object(mConnection, "/Scripting", mNode->interfaces[0],
                                                &kKeepsEveryCall, &mCalls, nullptr, nullptr);
    g_main_context_pop_thread_default(mContext);
    // Takes org.kde.KWin for this connection, so the channel sees KWin's name appear but gets no
    // answer from it. The reply and any error are discarded.
    GVariant* reply = g_dbus_connection_call_sync(
        mConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.kde.KWin", 4U), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
  }
  // The object is unregistered and the connection closed first. mContext is then drained of
  // whatever is still queued on it before the kept invocations and the context are released.
  ~SilentKWin() {
    g_dbus_connection_unregister_object(mConnection, mObject);
    g_dbus_connection_close_sync(mConnection, nullptr, nullptr);
    g_object_unref(mConnection);
    g_dbus_node_info_unref(mNode);
    while (g_main_context_iteration(mContext, FALSE)) {
    }
    for (GDBusMethodInvocation* call : mCalls) g_object_unref(call);
    g_main_context_unref(mContext);
  }
  // The object holds raw GLib references that are freed once, and it registers the address of
  // mCalls as handler data, so it must not be copied.
  SilentKWin(const SilentKWin&) = delete;
  SilentKWin& operator=(const SilentKWin&) = delete;

 private:
  // Declared first, so the context exists before the constructor body pushes it.
  GMainContext* mContext = g_main_context_new();
  GDBusConnection* mConnection;
  GDBusNodeInfo* mNode;
  guint mObject = 0;
  std::vector<GDBusMethodInvocation*> mCalls;
};

class KWinScriptChannelTest : public ::testing::Test {
 protected:
  // The files the channel has left in its folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> files;
    const fs::path folder = fs::path(g_getenv("XDG_RUNTIME_DIR")) / "plovix";
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  }

  Support::LinuxSession session;
  Log log;
};

// Building the channel loads nothing. Watch loads the watch script, and its first report reaches
// the callback only through the pumped main loop.
TEST_F(KWinScriptChannelTest, WatchReportsTheWindowsAndLoadsNothingBeforeItIsAskedTo) {
  FakeKWin kwin;
  kwin.Add({kFirst, "Slides", false});
  KWinScriptChannel channel(log);
  EXPECT_EQ(channel.Name(), "kwin");
  EXPECT_EQ(kwin.Loads(), 0);

  std::vector<std::vector<ChannelWindow>> reports;
  channel.Watch([&](const std::vector<ChannelWindow>& windows) { reports.push_back(windows); });
  ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
  ASSERT_EQ(reports.back().size(), 1U);
  const ChannelWindow& window = reports.back()[0];
  EXPECT_EQ(window.id, kFirst);
  EXPECT_EQ(window.facts.instance, "org.kde.kate");
  EXPECT_EQ(window.facts.className, "kate");
  EXPECT_EQ(window.facts.title, "Slides");
  EXPECT_EQ(window.pid, 4242U);
  EXPECT_TRUE(channel.Ready());
  EXPECT_EQ(kwin.Loads(), 1);
  EXPECT_TRUE(log.Has("watch script is loaded"));
  // The script reports to the channel's own connection, and its file is gone once KWin read it.
  EXPECT_NE(kwin.Started()[0].find("var plovixService = \":"), std::string::npos);
  EXPECT_TRUE(Leftovers().empty());
  // Only the permission bits are compared, so the folder is readable and writable by its owner
  // alone.
  struct stat folder {};
  ASSERT_EQ(::stat((std::string(g_getenv("XDG_RUNTIME_DIR")) + "/plovix").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700U);
}

// Ready by itself gets the watch loaded, since Loaded is 1 without any Watch call. Ending the
// channel unloads it, and Loaded drops back to 0.
TEST_F(KWinScriptChannelTest, TheWatchIsUnloadedWhenTheChannelEnds) {
  FakeKWin kwin;
  {
    KWinScriptChannel channel(log);
    ASSERT_TRUE(channel.Ready());
    EXPECT_EQ(kwin.Loaded(), 1U);
  }
  EXPECT_EQ(kwin.Loaded(), 0U);
}

TEST_F(KWinScriptChannelTest, ReportsFromAConnectionThatIsNotKWinAreRefused) {
  FakeKWin kwin;
  kwin.Add({kFirst, "Slides", false});
  KWinScriptChannel channel(log);
  std::vector<std::vector<ChannelWindow>> reports;
  channel.Watch([&](const std::vector<ChannelWindow>& windows) { reports.push_back(windows); });
  ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));

  // Sent from the stranger's connection, this report is refused, and the log names the sender by
  // its unique name, which begins with a colon. The callback is not called, and Windows still
  // returns KWin's table.
  const std::string forged = nlohmann::json::array({{{"id", kSecond}, {"title", "Forged"}}}).dump();
  kwin.Report(forged, true);
  ASSERT_TRUE(PumpUntil([&] { return log.Has("refused a report from :"); }));
  EXPECT_EQ(reports.size(), 1U);
  ASSERT_TRUE(channel.Windows().has_value());
  EXPECT_EQ(channel.Windows()->at(0).facts.title, "Slides");

  // Its calls are answered with an error, whichever the path.
  std::string error;
  // Runs on another thread because StrangerCall blocks, while the channel's error reply is
  // dispatched only as this thread pumps its main loop.
  std::thread caller(
      [&] { error = kwin.StrangerCall(kAnswersPath, "Answer", g_variant_new("(ss)", "0", "[]")); });
  ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }));
  caller.join();
  EXPECT_NE(error.find("Only KWin"), std::string::npos) << error;

  // KWin's own report of the same is taken.
  kwin.Report(forged);
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports.back().at(0).facts.title, "Forged");
}

// The channel outlives the first fake. When that fake's name goes, the channel reports an empty
// list and is not Ready. The next fake gets exactly one load, the watch, and its table is
// reported.
TEST_F(KWinScriptChannelTest, ANewKWinEmptiesTheListAndGetsTheWatchAgain) {
  std::vector<std::vector<ChannelWindow>> reports;
  KWinScriptChannel channel(log);
  {
    FakeKWin kwin;
    kwin.Add({kFirst, "Slides", false});
    channel.Watch([&](const std::vector<ChannelWindow>& windows) { reports.push_back(windows); });
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == 1; }));
  }
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }));
  EXPECT_TRUE(reports.back().empty());
  EXPECT_TRUE(log.Has("KWin has gone"));
  EXPECT_FALSE(channel.Ready());

  FakeKWin restarted;
  restarted.Add({kSecond, "Notes", false});
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 3; }));
  ASSERT_EQ(reports.back().size(), 1U);
  EXPECT_EQ(reports.back()[0].id, kSecond);
  EXPECT_EQ(restarted.Loads(), 1);
  EXPECT_TRUE(channel.Ready());
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(KWinScriptChannelTest, MinimisesAndRestoresOnlyWindowsThatExistWithIdsOfKWinsForm) {
  FakeKWin kwin;
  kwin.Add({kFirst, "Slides", false});
  kwin.Add({kSecond, "Notes", true});
  KWinScriptChannel channel(log);

  // Only ids in KWin's braced form reach the script: kGone does, but "not-an-id" and the quoted
  // text do not. The result holds kFirst alone, because kSecond was already minimised and kGone
  // has no window.
  EXPECT_EQ(channel.Minimise({kFirst, kSecond, kGone, "not-an-id", "{0f7c1a2b\"]; evil(); [\"}"}),
            std::vector<std::string>{kFirst});
  EXPECT_TRUE(kwin.Minimised(kFirst));
  ASSERT_EQ(kwin.Started().size(), 1U);
  const std::string script = kwin.Started()[0];
  EXPECT_NE(script.find(kGone), std::string::npos);
  EXPECT_EQ(script.find("not-an-id"), std::string::npos);
  EXPECT_EQ(script.find("evil"), std::string::npos);

  EXPECT_EQ(channel.Unminimise({kFirst, kSecond}), (std::vector<std::string>{kFirst, kSecond}));
  EXPECT_FALSE(kwin.Minimised(kFirst));
  // kFirst is already shown, so nothing is acted on.
  EXPECT_EQ(channel.Unminimise({kFirst}), std::vector<std::string>{});

  // No id of KWin's form: no script at all.
  EXPECT_EQ(channel.Minimise({"1234", ""}), std::vector<std::string>{});
  // Three one-shot scripts were loaded, one for each of the first three calls. The last call, with
  // no id of KWin's form, loads none, and no watch was asked for.
  EXPECT_EQ(kwin.Loads(), 3);
  // Each script run once is unloaded and its file removed.
  EXPECT_EQ(kwin.Loaded(), 0U);
  EXPECT_TRUE(Leftovers().empty());
}

// Before any watch report exists, Windows runs a list script and takes its answer. The second
// entry comes back minimised from its min flag.
TEST_F(KWinScriptChannelTest, WindowsAsksAScriptBeforeTheWatchHasReported) {
  FakeKWin kwin;
  kwin.Add({kFirst, "Slides", false});
  kwin.Add({kSecond, "Notes", true});
  KWinScriptChannel channel(log);
  const auto windows = channel.Windows();
  ASSERT_TRUE(windows.has_value());
  ASSERT_EQ(windows->size(), 2U);
  EXPECT_TRUE(windows->at(1).minimised);
  EXPECT_NE(kwin.Started()[0].find("var action = \"list\""), std::string::npos);
}

// name becomes the test-name suffix and the printed form of the case. minimised is what Minimise
// must return.
struct AnswerCase {
  const char* name;
  Answers answers;
  std::vector<std::string> minimised;
};

// Makes gtest print a case by its name rather than its bytes.
void PrintTo(const AnswerCase& answerCase, std::ostream* out) {
  *out << answerCase.name;
}

class KWinAnswerTest : public KWinScriptChannelTest,
                       public ::testing::WithParamInterface<AnswerCase> {};

// Whatever the answer, Minimise must return within 2000 ms. The one-shot script is unloaded even
// when its answer never comes, and the leftover check is polled rather than made once.
TEST_P(KWinAnswerTest, OnlyKWinsAnswerToThisRequestCountsAndNoneIsWaitedForLong) {
  FakeKWin kwin(GetParam().answers);
  kwin.Add({kFirst, "Slides", false});
  KWinScriptChannel channel(log);
  ASSERT_TRUE(channel.Ready());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(channel.Minimise({kFirst}), GetParam().minimised);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(kwin.Loaded(), 1U);  // the watch only
  EXPECT_TRUE(PumpUntil([&] { return Leftovers().empty(); }));
}

// Only the honest and unasked answers count. With the unasked answer, kGone is dropped because it
// was not asked about, which leaves kFirst.
INSTANTIATE_TEST_SUITE_P(Answers, KWinAnswerTest,
                         ::testing::Values(AnswerCase{"honest", Answers::kHonest, {kFirst}},
                                           AnswerCase{"silent", Answers::kSilent, {}},
                                           AnswerCase{"wrong_token", Answers::kWrongToken, {}},
                                           AnswerCase{"from_stranger", Answers::kFromStranger, {}},
                                           AnswerCase{"not_json", Answers::kNotJson, {}},
                                           AnswerCase{"unasked_ids", Answers::kUnasked, {kFirst}}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           return std::string(info.param.name);
                         });

// The flood holds 5003 entries. The 100 KiB title is cut to kMaxText, and a pid of -3 or 2^32
// becomes 0. The entry with no valid id and the bare 42 are dropped, so the second window is the
// first generated id. The list is cut to kMaxWindows.
TEST_F(KWinScriptChannelTest, ReportsAreBoundedAndOddEntriesLeftOut) {
  FakeKWin kwin;
  KWinScriptChannel channel(log);
  std::vector<std::vector<ChannelWindow>> reports;
  channel.Watch([&](const std::vector<ChannelWindow>& windows) { reports.push_back(windows); });
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 1; }));

  nlohmann::json flood = nlohmann::json::array();
  flood.push_back({{"id", kFirst}, {"title", std::string(100 * 1024, 'x')}, {"pid", -3}});
  flood.push_back({{"id", "no id"}, {"title", "Odd"}});
  flood.push_back(42);
  for (int i = 0; i < 5000; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "{%08x-0000-4000-8000-000000000000}", i);
    flood.push_back({{"id", id}, {"title", "Window"}, {"pid", 4294967296}});
  }
  kwin.Report(flood.dump());
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }));
  const std::vector<ChannelWindow>& windows = reports.back();
  EXPECT_EQ(windows.size(), WindowChannel::kMaxWindows);
  EXPECT_EQ(windows[0].facts.title.size(), WindowChannel::kMaxText);
  EXPECT_EQ(windows[0].pid, 0U);
  EXPECT_EQ(windows[1].id, "{00000000-0000-4000-8000-000000000000}");
  EXPECT_EQ(windows[1].pid, 0U);
  EXPECT_EQ(channel.Windows()->size(), WindowChannel::kMaxWindows);

  // A report that is no list changes nothing.
  kwin.Report("[{\"id\": ");
  kwin.Report(kwin.WindowsJson());
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 3; }));
  EXPECT_TRUE(reports.back().empty());
}

// The name is taken after Watch, so the channel reacts to KWin appearing while SilentKWin answers
// nothing. Each pass of the loop is timed, and only passes over 100 ms count as held. They must
// add up to under 1 s, and Ready must then come back false within 400 ms.
TEST_F(KWinScriptChannelTest, AKWinThatDoesNotAnswerHoldsTheThreadOnlyNowAndThen) {
  KWinScriptChannel channel(log);
  channel.Watch([](const std::vector<ChannelWindow>&) {});
  const SilentKWin kwin;
  // The thread's main loop (Plovix's menu) for a few seconds after the name has been taken.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  Clock::duration held{};
  while (Clock::now() - start < std::chrono::seconds(3)) {
    const auto before = Clock::now();
    g_main_context_iteration(nullptr, FALSE);
    // A pass that runs what is due takes far less than this; one that waits on KWin, longer.
    const auto took = Clock::now() - before;
    if (took > std::chrono::milliseconds(100)) held += took;
  }
  EXPECT_LT(held, std::chrono::milliseconds(1000));
  const auto asked = Clock::now();
  EXPECT_FALSE(channel.Ready());
  EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(400));
}

// With no owner of KWin's name, Ready, Windows and Minimise return false, nothing and an empty
// list at once, and no file is left behind.
TEST_F(KWinScriptChannelTest, WithoutKWinNothingIsReadyAndNothingWaits) {
  KWinScriptChannel channel(log);
  EXPECT_FALSE(channel.Ready());
  EXPECT_FALSE(channel.Windows().has_value());
  EXPECT_TRUE(channel.Minimise({kFirst}).empty());
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace Platform::Linux
