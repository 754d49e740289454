// Plovix's name and object on a private session bus, called as other programs call them: the
// methods and the property of app.plovix.Plovix, the actions of org.freedesktop.Application
// (GLib's gapplication among the callers), the signal at every change, and the calls that must
// change nothing. The command line's client is checked against the same object.

#include "platform/linux/remote/presentation_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/process.h"
#include "linux/fake_dbus_service.h"
#include "linux/linux_session.h"
#include "linux/open_bus.h"
#include "linux/qt_loop_thread.h"
#include "platform/linux/remote/dbus_remote.h"
#include "sessions/session_bus_client.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

[[maybe_unused]] const auto* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new Support::QtApplicationEnvironment);

class RecordingLog : public DebugLog {
 public:
  void Write(const std::string& line) override {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

struct Request {
  ModeRequest request;
  RequestSource source;
  bool operator==(const Request&) const = default;
};

// The service on an event loop of its own thread, as Qt's event loop runs it in Plovix, on a
// connection of its own to the test's bus; the requests it passes on switch a mode of its own.
// Its clock stands still until the test moves it.
class ServiceOnItsLoop {
 public:
  static constexpr std::chrono::milliseconds kWaitLimit{1000};

  explicit ServiceOnItsLoop(
      QString address = QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")))
      : mLoop(std::move(address)) {
    Run([&] {
      mService = std::make_unique<PresentationService>(
          mLoop.Connection(),
          [this](ModeRequest request, RequestSource source, PresentationService::Answer answer,
                 PresentationService::StillWanted stillWanted) {
            std::unique_lock<std::mutex> lock(mMutex);
            mRequests.push_back({request, source});
            // A slow switch: the loop does nothing else meanwhile.
            mUnblocked.wait(lock, [this] { return !mBlock; });
            if (hold) {
              mHeld.push_back({std::move(answer), std::move(stillWanted)});
              return;
            }
            if (!succeed) {
              answer(false);
              return;
            }
            const bool was = on;
            if (request == ModeRequest::Activate) on = true;
            if (request == ModeRequest::Deactivate) on = false;
            if (request == ModeRequest::Toggle) on = !on;
            if (on != was) mService->ModeChanged(on);
            answer(true);
          },
          [this] { return on.load(); }, log, kWaitLimit,
          [this] {
            ++clockReads;
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now.load()));
          });
    });
  }
  ~ServiceOnItsLoop() {
    Run([this] { mService.reset(); });
  }

  void Run(std::function<void()> work) { mLoop.Run(std::move(work)); }
  bool Serving() {
    bool serving = false;
    Run([&] { serving = mService->Serving(); });
    return serving;
  }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
  }
  // Gives the held requests their answers, on the loop, as the switch before them ends: one no
  // longer wanted when its turn comes is dropped.
  void Answer(bool done) {
    Run([&] {
      std::lock_guard<std::mutex> lock(mMutex);
      for (const auto& [answer, stillWanted] : mHeld) answer(done && stillWanted());
      mHeld.clear();
    });
  }
  // The next request's switch holds the loop until Unblock.
  void Block() {
    std::lock_guard<std::mutex> lock(mMutex);
    mBlock = true;
  }
  void Unblock() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mBlock = false;
    }
    mUnblocked.notify_all();
  }

  std::atomic<bool> on{false};
  std::atomic<bool> succeed{true};
  // Requests wait for Answer, as those that come while a switch runs do.
  std::atomic<bool> hold{false};
  // The clock's time in milliseconds, and how often it has been read.
  std::atomic<std::int64_t> now{0};
  std::atomic<int> clockReads{0};
  RecordingLog log;

 private:
  struct Held {
    PresentationService::Answer answer;
    PresentationService::StillWanted stillWanted;
  };

  Support::QtLoopThread mLoop;
  std::unique_ptr<PresentationService> mService;
  std::mutex mMutex;
  std::condition_variable mUnblocked;
  bool mBlock = false;
  std::vector<Request> mRequests;
  std::vector<Held> mHeld;
};

// A call's outcome: its reply in GVariant's text, or the D-Bus error's name and message.
struct Outcome {
  std::string reply;
  std::string error;
  std::string message;
};

Outcome OutcomeOf(GVariant* reply, GError* error) {
  Outcome outcome;
  if (reply != nullptr) {
    gchar* text = g_variant_print(reply, FALSE);
    outcome.reply = text;
    g_free(text);
    g_variant_unref(reply);
  } else {
    gchar* name = g_dbus_error_get_remote_error(error);
    outcome.error = name != nullptr ? name : error->message;
    g_free(name);
    g_dbus_error_strip_remote_error(error);
    outcome.message = error->message;
    g_error_free(error);
  }
  return outcome;
}

using LaterOutcome = std::shared_ptr<std::optional<Outcome>>;

class PresentationServiceTest : public ::testing::Test {
 protected:
  PresentationServiceTest() {
    mConnection.reset(g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
  }

  Outcome Call(const char* interface, const char* method, GVariant* parameters) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        mConnection.get(), "app.plovix.Plovix", "/app/plovix/Plovix", interface, method, parameters,
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
    return OutcomeOf(reply, error);
  }
  // Sends a method of app.plovix.Plovix and returns at once; the outcome is there once the reply
  // has come and the test's main context has handled it.
  LaterOutcome CallLater(const char* method) {
    auto outcome = std::make_shared<std::optional<Outcome>>();
    g_dbus_connection_call(
        mConnection.get(), "app.plovix.Plovix", "/app/plovix/Plovix", "app.plovix.Plovix", method,
        nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* into = static_cast<LaterOutcome*>(data);
          GError* error = nullptr;
          GVariant* reply =
              g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
          **into = OutcomeOf(reply, error);
          delete into;
        },
        new LaterOutcome(outcome));
    return outcome;
  }
  // Handles what has come for the test's main context.
  static void HandleReplies() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  Outcome Mode() {
    return Call("org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "app.plovix.Plovix", "PresentationMode"));
  }
  Outcome Action(const char* name, GVariant* platformData = nullptr) {
    GVariantBuilder none;
    g_variant_builder_init(&none, G_VARIANT_TYPE("av"));
    if (platformData == nullptr) platformData = g_variant_new("a{sv}", nullptr);
    return Call("org.freedesktop.Application", "ActivateAction",
                g_variant_new("(sav@a{sv})", name, &none, platformData));
  }

  Support::LinuxSession session;
  GObjectPtr<GDBusConnection> mConnection;
};

constexpr auto kDBus = RequestSource::DBus;
constexpr auto kLauncher = RequestSource::Launcher;

TEST_F(PresentationServiceTest, TheMethodsSwitchAndThePropertyFollows) {
  ServiceOnItsLoop service;
  ASSERT_TRUE(service.Serving());
  EXPECT_EQ(Mode().reply, "(<false>,)");
  EXPECT_EQ(Call("app.plovix.Plovix", "Activate", nullptr).reply, "()");
  EXPECT_EQ(Mode().reply, "(<true>,)");
  EXPECT_EQ(Call("app.plovix.Plovix", "Toggle", nullptr).reply, "()");
  EXPECT_EQ(Call("app.plovix.Plovix", "Deactivate", nullptr).reply, "()");
  EXPECT_EQ(
      Call("org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", "app.plovix.Plovix"))
          .reply,
      "({'PresentationMode': <false>},)");
  EXPECT_EQ(service.Requests(), (std::vector<Request>{{ModeRequest::Activate, kDBus},
                                                      {ModeRequest::Toggle, kDBus},
                                                      {ModeRequest::Deactivate, kDBus}}));
  // The introspection names both interfaces, for tools such as d-feet and busctl.
  const std::string xml = Call("org.freedesktop.DBus.Introspectable", "Introspect", nullptr).reply;
  EXPECT_NE(xml.find(R"(<interface name="app.plovix.Plovix">)"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<interface name="org.freedesktop.Application">)"), std::string::npos);
  EXPECT_NE(xml.find(R"(<property name="PresentationMode" type="b" access="read"/>)"),
            std::string::npos);
}

TEST_F(PresentationServiceTest, TheApplicationActionsSwitchAndActivateAndOpenChangeNothing) {
  ServiceOnItsLoop service;
  ASSERT_TRUE(service.Serving());
  EXPECT_EQ(Action("activate").reply, "()");
  EXPECT_EQ(Action("toggle").reply, "()");
  EXPECT_EQ(Action("deactivate").reply, "()");
  // Plovix's own command line says so; a value of another type is no such mark.
  EXPECT_EQ(Action("toggle", g_variant_new_parsed("{'plovix-command-line': <true>}")).reply, "()");
  EXPECT_EQ(Action("toggle", g_variant_new_parsed("{'plovix-command-line': <'true'>}")).reply,
            "()");
  EXPECT_EQ(
      Call("org.freedesktop.Application", "Activate", g_variant_new_parsed("(@a{sv} {},)")).reply,
      "()");
  EXPECT_EQ(Call("org.freedesktop.Application", "Open",
                 g_variant_new_parsed("(['file:///tmp/talk.odp'], @a{sv} {})"))
                .reply,
            "()");
  EXPECT_EQ(service.Requests(),
            (std::vector<Request>{{ModeRequest::Activate, kLauncher},
                                  {ModeRequest::Toggle, kLauncher},
                                  {ModeRequest::Deactivate, kLauncher},
                                  {ModeRequest::Toggle, RequestSource::CommandLine},
                                  {ModeRequest::Toggle, kLauncher}}));
  EXPECT_FALSE(service.on);
}

struct BadCall {
  const char* name;
  const char* interface;
  const char* method;
  const char* parameters;  // GVariant text, or nothing
  const char* error;
};

void PrintTo(const BadCall& bad, std::ostream* out) {
  *out << bad.name;
}

class PresentationServiceBadCallTest : public PresentationServiceTest,
                                       public ::testing::WithParamInterface<BadCall> {};

TEST_P(PresentationServiceBadCallTest, IsAnErrorAndChangesNothing) {
  ServiceOnItsLoop service;
  ASSERT_TRUE(service.Serving());
  const BadCall& bad = GetParam();
  GVariant* parameters = bad.parameters != nullptr ? g_variant_new_parsed(bad.parameters) : nullptr;
  EXPECT_EQ(Call(bad.interface, bad.method, parameters).error, bad.error);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(Mode().reply, "(<false>,)");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationServiceBadCallTest,
    ::testing::Values(
        BadCall{"ToggleWithAnArgument", "app.plovix.Plovix", "Toggle", "(true,)",
                "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"ActivateWithAnArgument", "app.plovix.Plovix", "Activate", "('now',)",
                "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"UnknownMethod", "app.plovix.Plovix", "Quit", nullptr,
                "org.freedesktop.DBus.Error.UnknownMethod"},
        BadCall{"MethodInLowerCase", "app.plovix.Plovix", "toggle", nullptr,
                "org.freedesktop.DBus.Error.UnknownMethod"},
        BadCall{"UnknownInterface", "app.plovix.Plovix.Extra", "Toggle", nullptr,
                "org.freedesktop.DBus.Error.UnknownMethod"},
        BadCall{"UnknownAction", "org.freedesktop.Application", "ActivateAction",
                "('quit', @av [], @a{sv} {})", "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"ActionInCapitals", "org.freedesktop.Application", "ActivateAction",
                "('Toggle', @av [], @a{sv} {})", "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"ActionWithAParameter", "org.freedesktop.Application", "ActivateAction",
                "('toggle', [<true>], @a{sv} {})", "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"ActionWithoutItsOtherArguments", "org.freedesktop.Application", "ActivateAction",
                "('toggle',)", "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"PresentationModeSet", "org.freedesktop.DBus.Properties", "Set",
                "('app.plovix.Plovix', 'PresentationMode', <true>)",
                "org.freedesktop.DBus.Error.InvalidArgs"},
        BadCall{"PresentationModeOfTheApplicationInterface", "org.freedesktop.DBus.Properties",
                "Get", "('org.freedesktop.Application', 'PresentationMode')",
                "org.freedesktop.DBus.Error.InvalidArgs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentationServiceTest, EveryChangeIsAnnouncedAndNothingElse) {
  ServiceOnItsLoop service;
  ASSERT_TRUE(service.Serving());
  std::vector<std::string> announced;
  const guint subscription = g_dbus_connection_signal_subscribe(
      mConnection.get(), "app.plovix.Plovix", "org.freedesktop.DBus.Properties",
      "PropertiesChanged", "/app/plovix/Plovix", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        gchar* text = g_variant_print(parameters, FALSE);
        static_cast<std::vector<std::string>*>(data)->push_back(text);
        g_free(text);
      },
      &announced, nullptr);
  // The subscription's match rule is in place once a call after it has been answered.
  Mode();

  Call("app.plovix.Plovix", "Activate", nullptr);
  Call("app.plovix.Plovix", "Activate", nullptr);  // already on: no change
  Action("toggle");
  service.Run([] {});
  // The signals were sent before the reply to this call: GDBus has queued them for this thread
  // by the time the reply is here.
  Mode();
  const std::string off = "('app.plovix.Plovix', {'PresentationMode': <false>}, [])";
  const std::string on = "('app.plovix.Plovix', {'PresentationMode': <true>}, [])";
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(announced, (std::vector<std::string>{on, off}));
  g_dbus_connection_signal_unsubscribe(mConnection.get(), subscription);
}

TEST_F(PresentationServiceTest, AFailedSwitchIsAnError) {
  ServiceOnItsLoop service;
  service.succeed = false;
  EXPECT_EQ(Call("app.plovix.Plovix", "Toggle", nullptr).error,
            "org.freedesktop.DBus.Error.Failed");
  EXPECT_EQ(service.Requests().size(), 1U);
}

// A request that waits its turn behind a running switch is answered once it is done, or as failed
// where it is dropped, never before: a script that goes on after the reply finds the mode as asked.
TEST_F(PresentationServiceTest, TheReplyComesOnceTheSwitchIsDoneOrDropped) {
  ServiceOnItsLoop service;
  service.hold = true;
  for (const bool done : {true, false}) {
    const std::size_t before = service.Requests().size();
    const LaterOutcome toggle = CallLater("Toggle");
    ASSERT_TRUE(Desktop::WaitUntil([&] {
      HandleReplies();
      return service.Requests().size() == before + 1;
    }));
    // Other calls are answered meanwhile; had the toggle been answered, its reply would have come
    // before this one.
    EXPECT_EQ(Mode().reply, "(<false>,)");
    HandleReplies();
    EXPECT_FALSE(toggle->has_value());

    service.Answer(done);
    ASSERT_TRUE(Desktop::WaitUntil([&] {
      HandleReplies();
      return toggle->has_value();
    }));
    EXPECT_EQ((*toggle)->error, done ? "" : "org.freedesktop.DBus.Error.Failed");
  }
}

// A backlog behind a slow switch: a call that has waited for its turn past the limit since it came
// (counted from when it came off the bus, also while the switch before it held the loop) is
// answered with an error and never switched, so that a caller that had NoReply at the bus's limit
// and asks again does not switch twice. The calls around it are done in order.
TEST_F(PresentationServiceTest, ACallThatWaitedPastTheLimitBehindASlowSwitchIsNotDone) {
  ServiceOnItsLoop service;
  ASSERT_TRUE(service.Serving());
  service.Block();
  const LaterOutcome first = CallLater("Toggle");
  ASSERT_TRUE(Desktop::WaitUntil([&] { return service.Requests().size() == 1; }));
  // The loop is held; each call's time is taken as it comes nonetheless.
  const auto sendAndWaitForItsTime = [&](const char* method) {
    const int reads = service.clockReads;
    const LaterOutcome outcome = CallLater(method);
    EXPECT_TRUE(Desktop::WaitUntil([&] { return service.clockReads > reads; })) << method;
    return outcome;
  };
  const LaterOutcome late = sendAndWaitForItsTime("Activate");
  service.now += ServiceOnItsLoop::kWaitLimit.count() + 1;
  const LaterOutcome inTime = sendAndWaitForItsTime("Deactivate");
  service.Unblock();
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    HandleReplies();
    return first->has_value() && late->has_value() && inTime->has_value();
  }));
  EXPECT_EQ((*first)->reply, "()");
  EXPECT_EQ((*late)->error, "org.freedesktop.DBus.Error.Failed");
  EXPECT_EQ((*late)->message,
            "Not switched: the call waited more than 1 s behind earlier switches");
  EXPECT_EQ((*inTime)->reply, "()");
  EXPECT_EQ(service.Requests(),
            (std::vector<Request>{{ModeRequest::Toggle, kDBus}, {ModeRequest::Deactivate, kDBus}}));
  EXPECT_FALSE(service.on);
  std::lock_guard<std::mutex> lock(service.log.mutex);
  EXPECT_EQ(service.log.lines,
            std::vector<std::string>{"Presentation mode: activate over D-Bus waited more than 1 s "
                                     "behind earlier switches, not done."});
}

// The same for a request that waits in Plovix's queue of switches: when its turn comes past the
// limit it is dropped, and the reply says why rather than that the switch failed.
TEST_F(PresentationServiceTest, ARequestQueuedPastTheLimitIsAnsweredAsTooLate) {
  ServiceOnItsLoop service;
  service.hold = true;
  const LaterOutcome toggle = CallLater("Toggle");
  ASSERT_TRUE(Desktop::WaitUntil([&] { return service.Requests().size() == 1; }));
  service.now += ServiceOnItsLoop::kWaitLimit.count() + 1;
  service.Answer(true);
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    HandleReplies();
    return toggle->has_value();
  }));
  EXPECT_EQ((*toggle)->error, "org.freedesktop.DBus.Error.Failed");
  EXPECT_EQ((*toggle)->message,
            "Not switched: the call waited more than 1 s behind earlier switches");
  std::lock_guard<std::mutex> lock(service.log.mutex);
  EXPECT_EQ(service.log.lines,
            std::vector<std::string>{"Presentation mode: toggle over D-Bus waited more than 1 s "
                                     "behind earlier switches, not done."});
}

TEST_F(PresentationServiceTest, WhereAnotherProcessOwnsTheNamePlovixRunsWithoutIt) {
  Support::FakeDBusService other(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"), "app.plovix.Plovix", "/app/plovix/Plovix",
      R"(<node><interface name="app.plovix.Plovix">
                                      <method name="Toggle"/></interface></node>)",
      [](const std::string&, GVariant*) -> GVariant* { return nullptr; });
  ServiceOnItsLoop service;
  EXPECT_FALSE(service.Serving());
  Call("app.plovix.Plovix", "Toggle", nullptr);
  EXPECT_TRUE(service.Requests().empty());
  std::lock_guard<std::mutex> lock(service.log.mutex);
  EXPECT_EQ(service.log.lines,
            std::vector<std::string>{"The session bus name app.plovix.Plovix is owned by another "
                                     "process: Plovix cannot be switched over D-Bus."});
}

TEST_F(PresentationServiceTest, GApplicationsActionCommandSwitches) {
  ServiceOnItsLoop service;
  ASSERT_TRUE(service.Serving());
  Desktop::Run({"gapplication", "action", "app.plovix.Plovix", "toggle"}, session.Environment());
  EXPECT_TRUE(service.on);
  Desktop::Run({"gapplication", "action", "app.plovix.Plovix", "deactivate"},
               session.Environment());
  EXPECT_FALSE(service.on);
  EXPECT_EQ(service.Requests(), (std::vector<Request>{{ModeRequest::Toggle, kLauncher},
                                                      {ModeRequest::Deactivate, kLauncher}}));
}

// The command line's client against the object, and against a bus where nobody has the name.
TEST_F(PresentationServiceTest, TheCommandLinesClientAsksAndReads) {
  const QString address = QString::fromUtf8(g_getenv("DBUS_SESSION_BUS_ADDRESS"));
  DBusRemote remote("/bin/false", [address] {
    return QDBusConnection::connectToBus(address, QStringLiteral("client"));
  });
  EXPECT_EQ(remote.Mode().answer, PlovixRemote::Answer::NotRunning);
  EXPECT_EQ(remote.Ask(ModeRequest::Toggle), PlovixRemote::Answer::NotRunning);
  EXPECT_EQ(remote.StartPlovix(), PlovixRemote::Start::Ended);
  // A start that ends without a failure met another Plovix starting: its answer is waited for.
  DBusRemote quiet(
      "/bin/true",
      [address] { return QDBusConnection::connectToBus(address, QStringLiteral("client")); }, 300);
  EXPECT_EQ(quiet.StartPlovix(), PlovixRemote::Start::NoAnswer);
  {
    ServiceOnItsLoop service;
    EXPECT_EQ(remote.Mode().answer, PlovixRemote::Answer::Done);
    EXPECT_FALSE(remote.Mode().on);
    EXPECT_EQ(remote.Ask(ModeRequest::Activate), PlovixRemote::Answer::Done);
    EXPECT_TRUE(remote.Mode().on);
    service.succeed = false;
    EXPECT_EQ(remote.Ask(ModeRequest::Toggle), PlovixRemote::Answer::Failed);
    EXPECT_EQ(service.Requests(),
              (std::vector<Request>{{ModeRequest::Activate, RequestSource::CommandLine},
                                    {ModeRequest::Toggle, RequestSource::CommandLine}}));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

// A bus may admit other users' programs: they may read the mode, but only the user's own programs
// (and the superuser's) switch it.
TEST_F(PresentationServiceTest, AnotherUsersProgramReadsTheModeButCannotSwitchIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's program needs the tests to run as root";
  Support::OpenBus bus;
  ServiceOnItsLoop service(QString::fromStdString(bus.Address()));
  ASSERT_TRUE(service.Serving());
  const struct {
    const char* method;
    std::vector<std::string> arguments;
  } kSwitches[] = {
      {"app.plovix.Plovix.Toggle", {}},
      {"app.plovix.Plovix.Activate", {}},
      {"org.freedesktop.Application.ActivateAction", {"toggle", "[]", "{}"}},
  };
  const auto call = [&](bool asNobody, const char* method, std::vector<std::string> arguments) {
    std::vector<std::string> all{
        "--dest", "app.plovix.Plovix", "--object-path", "/app/plovix/Plovix", "--method", method};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return bus.Call(asNobody, all);
  };
  for (const auto& entry : kSwitches) {
    const std::string reply = call(true, entry.method, entry.arguments);
    EXPECT_NE(reply.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos)
        << entry.method << ": " << reply;
  }
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_FALSE(service.on);
  const std::string mode =
      call(true, "org.freedesktop.DBus.Properties.Get", {"app.plovix.Plovix", "PresentationMode"});
  EXPECT_NE(mode.find("false"), std::string::npos) << mode;

  // The user's own program switches.
  const std::string reply = call(false, "app.plovix.Plovix.Toggle", {});
  EXPECT_EQ(reply.find("Error"), std::string::npos) << reply;
  EXPECT_TRUE(service.on);
}

// The command line asks only a holder of the name that runs as its user: another user's program
// that took the name first is given no request and its answers are not believed.
TEST_F(PresentationServiceTest, TheCommandLinesClientDoesNotAskAnotherUsersHolderOfTheName) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's program needs the tests to run as root";
  Support::OpenBus bus;
  Support::TemporaryFolder folder;
  const auto heard = folder.Path() / "heard";
  Desktop::Process holder({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                           PLOVIX_NAME_HOLDER, bus.Address()},
                          {"PATH=/usr/bin:/bin"}, heard);
  const QString address = QString::fromStdString(bus.Address());
  QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("open"));
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    return connection.interface()->isServiceRegistered(QStringLiteral("app.plovix.Plovix"));
  }));
  // The holder does take what it is asked, as its own user shows.
  EXPECT_EQ(bus.Call(true, {"--dest", "app.plovix.Plovix", "--object-path", "/app/plovix/Plovix",
                            "--method", "org.freedesktop.Application.ActivateAction", "toggle",
                            "[]", "{}"}),
            "()\n");
  ASSERT_TRUE(Desktop::WaitUntil([&] { return Support::ReadFile(heard) == "ActivateAction\n"; }));

  DBusRemote remote("/bin/false", [address] {
    return QDBusConnection::connectToBus(address, QStringLiteral("open"));
  });
  EXPECT_EQ(remote.Ask(ModeRequest::Toggle), PlovixRemote::Answer::Failed);
  EXPECT_EQ(remote.Ask(ModeRequest::Deactivate), PlovixRemote::Answer::Failed);
  EXPECT_EQ(remote.Mode().answer, PlovixRemote::Answer::Failed);
  EXPECT_EQ(Support::ReadFile(heard), "ActivateAction\n");
  QDBusConnection::disconnectFromBus(QStringLiteral("open"));
}

}  // namespace
}  // namespace Platform::Linux
