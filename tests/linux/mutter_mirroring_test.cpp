// The watcher of mirrored displays on GNOME, against a display configuration service made for the
// test on a private session bus: what it reports for mutter's answers, for answers that come too
// late or make no sense, for a service that leaves and comes back and for one that only pretends.

#include "platform/linux/presentation_watch/mutter_mirroring.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "linux/fake_dbus_service.h"
#include "linux/linux_session.h"
#include "linux/presentation_recorder.h"
#include "linux/qt_loop_thread.h"

namespace Platform::Linux {
namespace {

[[maybe_unused]] const auto* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new Support::QtApplicationEnvironment);

using ::Desktop::WaitUntil;
using Events = std::vector<std::string>;

constexpr const char* kPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* kInterface = "org.gnome.Mutter.DisplayConfig";
// GetCurrentState's values: serial, monitors, logical monitors, properties.
constexpr const char* kStateType = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";

std::string Spec(const std::string& connector) {
  return "('" + connector + "', 'MetaProducts Inc.', 'MetaMonitor', '0')";
}

// A monitor of the answer with its one mode.
std::string Monitor(const std::string& connector) {
  return "(" + Spec(connector) + ", [('1280x800@60', 1280, 800, 60.0, 1.0, [1.0], {})], {})";
}

std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

// A logical monitor at x showing these monitors.
std::string Logical(int x, const std::vector<std::string>& connectors) {
  std::vector<std::string> specs;
  for (const std::string& connector : connectors) specs.push_back(Spec(connector));
  return "(" + std::to_string(x) + ", 0, 1.0, 0, " + (x == 0 ? "true" : "false") + ", [" +
         Join(specs) + "], {})";
}

// mutter's answer for these logical monitors, each given by its monitors' connectors; every
// connector is a monitor of its own.
std::string State(const std::vector<std::vector<std::string>>& logicalMonitors) {
  std::vector<std::string> monitors;
  std::vector<std::string> logical;
  for (const auto& connectors : logicalMonitors) {
    for (const std::string& connector : connectors) monitors.push_back(Monitor(connector));
    logical.push_back(Logical(static_cast<int>(logical.size()) * 1280, connectors));
  }
  return "(1, [" + Join(monitors) + "], [" + Join(logical) + "], {})";
}

// A service at the display configuration's path: mutter's own name by default. It answers
// GetCurrentState with its answer, of the type its interface declares.
class FakeDisplayConfig {
 public:
  explicit FakeDisplayConfig(std::string answer, std::string type = kStateType,
                             const char* name = kInterface)
      : mType(std::move(type)),
        mAnswer(std::move(answer)),
        mService(g_getenv("DBUS_SESSION_BUS_ADDRESS"), name, kPath, Introspection(mType),
                 [this](const std::string&, GVariant*) { return Answer(); }) {}

  // The answer from the next question on; the watcher hears of it when Changed.
  void Set(std::string answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswer = std::move(answer);
  }
  void Changed() const { mService.Emit(kInterface, "MonitorsChanged", nullptr); }
  // Once this returns, the bus has the answers and the signals sent so far.
  void Settle() const { mService.Settle(); }
  int Calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
  }
  // The next question is answered only once Release is called, with the answer it was asked at.
  void HoldNext() {
    std::lock_guard<std::mutex> lock(mMutex);
    mHold = true;
  }
  bool Holding() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeld;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mMutex);
    mHold = false;
    mReleased.notify_all();
  }

 private:
  static std::string Introspection(const std::string& type) {
    std::string arguments;
    for (const GVariantType* value = g_variant_type_first(G_VARIANT_TYPE(type.c_str()));
         value != nullptr; value = g_variant_type_next(value)) {
      arguments +=
          "<arg direction=\"out\" type=\"" +
          std::string(g_variant_type_peek_string(value), g_variant_type_get_string_length(value)) +
          "\"/>";
    }
    return std::string("<node><interface name=\"") + kInterface +
           "\"><method name=\"GetCurrentState\">" + arguments +
           "</method><signal name=\"MonitorsChanged\"/></interface></node>";
  }

  GVariant* Answer() {
    std::unique_lock<std::mutex> lock(mMutex);
    ++mCalls;
    const std::string answer = mAnswer;
    if (mHold) {
      mHeld = true;
      mReleased.wait(lock, [this] { return !mHold; });
      mHeld = false;
    }
    return g_variant_new_parsed(("@" + mType + " " + answer).c_str());
  }

  const std::string mType;
  mutable std::mutex mMutex;
  std::condition_variable mReleased;
  std::string mAnswer;
  int mCalls = 0;
  bool mHold = false;
  bool mHeld = false;
  Support::FakeDBusService mService;
};

using Recorder = ::Support::PresentationRecorder;

// The watcher on an event loop of its own thread, as Qt's event loop runs it in Plovix.
class WatcherOnItsLoop {
 public:
  explicit WatcherOnItsLoop(Recorder& recorder) {
    mLoop.Run([&] {
      mWatcher = std::make_unique<MutterMirroring>(mLoop.Connection(), recorder);
      mWatcher->SetEventReceiver(&recorder);
    });
  }
  ~WatcherOnItsLoop() {
    mLoop.Run([this] { mWatcher.reset(); });
  }
  void SetEventReceiver(PresentationEvents* receiver) {
    mLoop.Run([&] { mWatcher->SetEventReceiver(receiver); });
  }

 private:
  Support::QtLoopThread mLoop;
  std::unique_ptr<MutterMirroring> mWatcher;
};

class MutterMirroringTest : public ::testing::Test {
 protected:
  Support::LinuxSession session;
  Recorder recorder;
};

struct AnswerCase {
  const char* name;
  std::string type;
  std::string answer;
  Events reports;
};

std::string ManyMirrors() {
  std::vector<std::vector<std::string>> logical;
  for (int i = 0; i < 2000; ++i) {
    logical.push_back({"A-" + std::to_string(i), "B-" + std::to_string(i)});
  }
  return State(logical);
}

TEST_F(MutterMirroringTest, EachMirroredLogicalMonitorIsAPresentationAndOddAnswersShowNothing) {
  const std::string dp1 = Monitor("DP-1");
  const std::vector<AnswerCase> cases{
      {"one monitor", kStateType, State({{"eDP-1"}}), {}},
      {"extended", kStateType, State({{"eDP-1"}, {"HDMI-1"}}), {}},
      {"mirrored", kStateType, State({{"eDP-1", "HDMI-1"}}), {"started 1"}},
      {"three monitors mirrored", kStateType, State({{"eDP-1", "HDMI-1", "DP-1"}}), {"started 1"}},
      {"two mirrors",
       kStateType,
       State({{"eDP-1", "HDMI-1"}, {"DP-1", "DP-2"}}),
       {"started 1", "started 2"}},
      {"mirrored beside an extended one",
       kStateType,
       State({{"eDP-1"}, {"HDMI-1", "DP-1"}}),
       {"started 1"}},
      // Answers that mutter does not give.
      {"logical monitors of another type",
       "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ss)a{sv})a{sv})",
       "(1, [" + dp1 + "], [(0, 0, 1.0, 0, true, [('DP-1', 'v'), ('HDMI-1', 'v')], {})], {})",
       {}},
      {"no properties",
       "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv}))",
       "(1, [" + dp1 + "], [" + Logical(0, {"DP-1"}) + "])",
       {}},
      {"no values", "()", "()", {}},
      {"a text for the serial",
       "(sa((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})",
       "('1', [" + dp1 + "], [" + Logical(0, {"DP-1"}) + "], {})",
       {}},
      {"a monitor that is not among the monitors",
       kStateType,
       "(1, [" + dp1 + "], [" + Logical(0, {"DP-1", "HDMI-1"}) + "], {})",
       {}},
      {"a monitor listed twice in its logical monitor",
       kStateType,
       "(1, [" + dp1 + ", " + Monitor("HDMI-1") + "], [" + Logical(0, {"DP-1", "DP-1"}) + "], {})",
       {}},
      {"a monitor in two logical monitors",
       kStateType,
       "(1, [" + dp1 + ", " + Monitor("HDMI-1") + "], [" + Logical(0, {"DP-1", "HDMI-1"}) + ", " +
           Logical(1280, {"HDMI-1"}) + "], {})",
       {}},
      {"more monitors than a computer drives", kStateType, ManyMirrors(), {}},
  };
  for (const AnswerCase& answerCase : cases) {
    SCOPED_TRACE(answerCase.name);
    Recorder reports;
    WatcherOnItsLoop watcher(reports);
    auto service = std::make_unique<FakeDisplayConfig>(answerCase.answer, answerCase.type);
    ASSERT_TRUE(WaitUntil([&] { return service->Calls() == 1; }));
    // The answer has reached the bus before the service leaves; one that makes sense comes next,
    // and its presentation is the next report.
    service->Settle();
    service.reset();
    FakeDisplayConfig mirrored(State({{"eDP-1", "HDMI-1"}}));
    const std::size_t seen = answerCase.reports.size();
    ASSERT_TRUE(reports.Has(2 * seen + 1)) << ::testing::PrintToString(reports.Reports());
    Events expected = answerCase.reports;
    for (std::size_t id = 1; id <= seen; ++id) expected.push_back("ended " + std::to_string(id));
    expected.push_back("started " + std::to_string(seen + 1));
    EXPECT_EQ(reports.Reports(), expected);
  }
}

TEST_F(MutterMirroringTest, AnAnswerOvertakenByAChangeCountsForNothing) {
  FakeDisplayConfig service(State({{"eDP-1", "HDMI-1"}}));
  service.HoldNext();
  WatcherOnItsLoop watcher(recorder);
  ASSERT_TRUE(WaitUntil([&] { return service.Holding(); }));
  // While the watcher waits for the mirrored answer, the displays are extended, many times over.
  service.Set(State({{"eDP-1"}, {"HDMI-1"}}));
  for (int i = 0; i < 50; ++i) service.Changed();
  service.Release();
  // One more question for all the changes; its answer shows nothing mirrored.
  ASSERT_TRUE(WaitUntil([&] { return service.Calls() == 2; }));
  service.Set(State({{"eDP-1", "HDMI-1"}}));
  service.Changed();
  ASSERT_TRUE(recorder.Has(1));
  EXPECT_EQ(recorder.Reports(), Events{"started 1"});
  EXPECT_EQ(service.Calls(), 3);
}

TEST_F(MutterMirroringTest, OnlyTheOwnerOfTheNameIsHeardAndAsked) {
  FakeDisplayConfig service(State({{"eDP-1", "HDMI-1"}}));
  FakeDisplayConfig impostor(State({{"eDP-1", "HDMI-1"}}), kStateType, "org.example.Impostor");
  WatcherOnItsLoop watcher(recorder);
  ASSERT_TRUE(recorder.Has(1));
  // The displays are extended, but only another program says that they changed.
  service.Set(State({{"eDP-1"}, {"HDMI-1"}}));
  impostor.Changed();
  impostor.Settle();
  // mutter's own signal comes after it: one question for it, none for the other.
  service.Changed();
  ASSERT_TRUE(recorder.Has(2));
  EXPECT_EQ(recorder.Reports(), (Events{"started 1", "ended 1"}));
  EXPECT_EQ(service.Calls(), 2);
  EXPECT_EQ(impostor.Calls(), 0);
}

TEST_F(MutterMirroringTest, MutterLeavingEndsItsMirrorsQuietlyAndComingBackShowsThemAgain) {
  WatcherOnItsLoop watcher(recorder);
  auto service = std::make_unique<FakeDisplayConfig>(State({{"eDP-1", "HDMI-1"}}));
  ASSERT_TRUE(recorder.Has(1));
  service.reset();
  ASSERT_TRUE(recorder.Has(2));
  service = std::make_unique<FakeDisplayConfig>(State({{"eDP-1", "HDMI-1"}}));
  ASSERT_TRUE(recorder.Has(3));
  service->Set(State({{"eDP-1"}, {"HDMI-1"}}));
  service->Changed();
  ASSERT_TRUE(recorder.Has(4));
  // The same monitors mirrored again are another presentation.
  EXPECT_EQ(recorder.Reports(), (Events{"started 1", "ended 1", "started 2", "ended 2"}));
  EXPECT_EQ(recorder.Log(), Events{});
}

TEST_F(MutterMirroringTest, AMirrorThatKeepsAMonitorGoesOnAndAnUnreadableAnswerChangesNothing) {
  FakeDisplayConfig service(State({{"eDP-1", "HDMI-1"}}));
  WatcherOnItsLoop watcher(recorder);
  ASSERT_TRUE(recorder.Has(1));
  // A second projector joins the mirror, then the first one leaves it.
  service.Set(State({{"eDP-1", "HDMI-1", "DP-1"}}));
  service.Changed();
  ASSERT_TRUE(WaitUntil([&] { return service.Calls() == 2; }));
  service.Set(State({{"eDP-1", "DP-1"}, {"HDMI-1"}}));
  service.Changed();
  ASSERT_TRUE(WaitUntil([&] { return service.Calls() == 3; }));
  // Twice an answer that cannot be read: the mirror stays, and the log says so once.
  for (int call = 4; call <= 5; ++call) {
    service.Set("(1, [], [" + Logical(0, {"eDP-1", "DP-1"}) + "], {})");
    service.Changed();
    ASSERT_TRUE(WaitUntil([&] { return service.Calls() == call; }));
  }
  service.Set(State({{"eDP-1"}, {"DP-1"}, {"HDMI-1"}}));
  service.Changed();
  ASSERT_TRUE(recorder.Has(2));
  EXPECT_EQ(recorder.Reports(), (Events{"started 1", "ended 1"}));
  EXPECT_EQ(recorder.Log().size(), 1U);
}

TEST_F(MutterMirroringTest, AReceiverSetLaterHearsOfTheMirrorsGoingOnAndNullHearsNothing) {
  FakeDisplayConfig service(State({{"eDP-1", "HDMI-1"}, {"DP-1", "DP-2"}}));
  WatcherOnItsLoop watcher(recorder);
  ASSERT_TRUE(recorder.Has(2));
  Recorder later;
  watcher.SetEventReceiver(&later);
  EXPECT_EQ(later.Reports(), (Events{"started 1", "started 2"}));
  service.Set(State({{"eDP-1"}, {"HDMI-1"}, {"DP-1"}, {"DP-2"}}));
  service.Changed();
  ASSERT_TRUE(later.Has(4));
  EXPECT_EQ(later.Reports(), (Events{"started 1", "started 2", "ended 1", "ended 2"}));

  // Without a receiver the watcher goes on seeing: the one set next hears of the mirror once.
  watcher.SetEventReceiver(nullptr);
  service.Set(State({{"eDP-1", "HDMI-1"}, {"DP-1"}, {"DP-2"}}));
  service.Changed();
  ASSERT_TRUE(WaitUntil([&] { return service.Calls() == 3; }));
  Recorder third;
  watcher.SetEventReceiver(&third);
  ASSERT_TRUE(third.Has(1));
  EXPECT_EQ(third.Reports(), Events{"started 3"});
  EXPECT_EQ(later.Reports().size(), 4U);
  EXPECT_EQ(recorder.Reports().size(), 2U);
}

TEST_F(MutterMirroringTest, WithoutMutterNothingIsReportedOrLogged) {
  WatcherOnItsLoop watcher(recorder);
  FakeDisplayConfig impostor(State({{"eDP-1", "HDMI-1"}}), kStateType, "org.example.Impostor");
  impostor.Changed();
  impostor.Settle();
  FakeDisplayConfig service(State({{"eDP-1", "HDMI-1"}}));
  ASSERT_TRUE(recorder.Has(1));
  EXPECT_EQ(recorder.Reports(), Events{"started 1"});
  EXPECT_EQ(recorder.Log(), Events{});
  EXPECT_EQ(impostor.Calls(), 0);
}

}  // namespace
}  // namespace Platform::Linux
