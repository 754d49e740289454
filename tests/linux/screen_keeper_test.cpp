// Keeping the screen on, against test peers of the screen saver services on a private session bus
// and of logind on a private "system" bus, and against the XScreenSaver extension of a private X
// server.

#include "platform/linux/screen/linux_screen_keeper.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xcb/screensaver.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "desktop/desktop_session.h"
#include "desktop/listening_socket.h"
#include "desktop/process.h"
#include "linux/fake_screen_inhibitors.h"
#include "linux/linux_session.h"
#include "platform/linux/session_bus.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

using Kind = Support::FakeScreenInhibitor::Kind;

std::string gSessionBus;
std::string gSystemBus;

// Both buses for the whole process, before anything starts GIO.
class BusesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    mSession = std::make_unique<Support::LinuxSession>();
    const auto address = "unix:path=" + (mFolder.Path() / "system-bus").string();
    mSystem = std::make_unique<Desktop::Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=" + address},
        mSession->Environment());
    ASSERT_TRUE(
        Desktop::WaitUntil([&] { return Desktop::Listening(mFolder.Path() / "system-bus"); }));
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    gSystemBus = address;
    gSessionBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void TearDown() override {
    mSystem.reset();
    mSession.reset();
  }

 private:
  Support::TemporaryFolder mFolder;
  std::unique_ptr<Support::LinuxSession> mSession;
  std::unique_ptr<Desktop::Process> mSystem;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BusesEnvironment);

std::string Inhibit(Kind kind) {
  switch (kind) {
    case Kind::ScreenSaver:
    case Kind::PowerManagement:
    case Kind::MateScreenSaver:
      return "Inhibit Plovix / Presentation mode";
    case Kind::GnomeSession:
      return "Inhibit plovix / Presentation mode / flags 12";
    case Kind::Logind:
      break;
  }
  return "Inhibit idle:sleep / Plovix / Presentation mode / block";
}

std::string Release(Kind kind) {
  // Only GNOME's session manager spells it with a small i.
  return kind == Kind::GnomeSession ? "Uninhibit 40" : "UnInhibit 40";
}

struct KeeperCase {
  const char* name;
  std::vector<Kind> services;
};

void PrintTo(const KeeperCase& test, std::ostream* out) {
  *out << test.name;
}

class ScreenKeeperTest : public ::testing::TestWithParam<KeeperCase> {};

TEST_P(ScreenKeeperTest, EveryServiceThereHoldsOneInhibitionUntilTheModeEnds) {
  std::vector<std::unique_ptr<Support::FakeScreenInhibitor>> services;
  for (Kind kind : GetParam().services) {
    services.push_back(std::make_unique<Support::FakeScreenInhibitor>(
        kind, kind == Kind::Logind ? gSystemBus : gSessionBus));
  }
  LinuxScreenKeeper keeper(nullptr);
  ASSERT_TRUE(keeper.KeepOn());
  // A second switch on while held asks for nothing more.
  ASSERT_TRUE(keeper.KeepOn());
  for (std::size_t i = 0; i < services.size(); ++i) {
    EXPECT_EQ(services[i]->Held(), 1);
    EXPECT_EQ(services[i]->Calls(), std::vector<std::string>{Inhibit(GetParam().services[i])});
  }
  keeper.Release();
  for (std::size_t i = 0; i < services.size(); ++i) {
    const Kind kind = GetParam().services[i];
    EXPECT_TRUE(Desktop::WaitUntil([&] { return services[i]->Held() == 0; }));
    if (kind != Kind::Logind) {
      EXPECT_EQ(services[i]->Calls(), (std::vector<std::string>{Inhibit(kind), Release(kind)}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Services, ScreenKeeperTest,
                         ::testing::Values(KeeperCase{"ScreenSaver", {Kind::ScreenSaver}},
                                           KeeperCase{"GnomeSession", {Kind::GnomeSession}},
                                           KeeperCase{"XfcePowerManager", {Kind::PowerManagement}},
                                           KeeperCase{"MateScreenSaver", {Kind::MateScreenSaver}},
                                           KeeperCase{"Logind", {Kind::Logind}},
                                           KeeperCase{"All",
                                                      {Kind::ScreenSaver, Kind::GnomeSession,
                                                       Kind::PowerManagement, Kind::MateScreenSaver,
                                                       Kind::Logind}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenKeeperAbsentTest, NoServiceAndNoXServerKeepsNothingOn) {
  LinuxScreenKeeper keeper(nullptr);
  EXPECT_FALSE(keeper.KeepOn());
  keeper.Release();
}

TEST(ScreenKeeperAbsentTest, AServiceThatNeverAnswersIsGivenUpAndTheOthersStillHold) {
  Support::FakeScreenInhibitor silent(Kind::ScreenSaver, gSessionBus,
                                      Support::FakeDBusService::kNever);
  Support::FakeScreenInhibitor gnome(Kind::GnomeSession, gSessionBus);
  LinuxScreenKeeper keeper(nullptr);
  EXPECT_TRUE(keeper.KeepOn());
  EXPECT_EQ(gnome.Held(), 1);
  keeper.Release();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return gnome.Held() == 0; }));
}

// Plovix takes answers that come after its wait from GLib's default main context, which Qt's event
// loop goes round in Plovix; these tests go round it themselves while they wait.
void TakeWhatHasCome() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Once this returns, every answer the service has sent so far has been taken.
void TakeAnswersSent(const Support::FakeScreenInhibitor& service) {
  service.Settle();
  // The connection reads in order: the bus's answer to a question asked now comes after the
  // service's answers it has already passed on.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
      nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
  g_object_unref(bus);
  TakeWhatHasCome();
}

int Count(const std::vector<std::string>& calls, const std::string& prefix) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
    return call.rfind(prefix, 0) == 0;
  }));
}

std::string ReleaseMethod(Kind kind) {
  return Release(kind).substr(0, Release(kind).find(' ') + 1);
}

// Switching on never waits for the service: it returns (the time is printed for the record).
void SwitchOn(LinuxScreenKeeper& keeper) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(keeper.KeepOn());
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::cout << "KeepOn returned after " << took.count() << " ms" << std::endl;
}

struct LateCase {
  const char* name;
  Kind kind;
  std::chrono::milliseconds inhibitDelay;
};

void PrintTo(const LateCase& test, std::ostream* out) {
  *out << test.name;
}

class LateAnswerTest : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateAnswerTest, RoundsOfOnAndOffLeaveNothingHeldOnceTheAnswersHaveCome) {
  const Kind kind = GetParam().kind;
  Support::FakeScreenInhibitor service(kind, gSessionBus, GetParam().inhibitDelay);
  LinuxScreenKeeper keeper(nullptr);
  for (int round = 0; round < 3; ++round) {
    SwitchOn(keeper);
    keeper.Release();
  }
  EXPECT_TRUE(Desktop::WaitUntil([&] {
    TakeWhatHasCome();
    const std::vector<std::string> calls = service.Calls();
    return service.Unanswered() == 0 && Count(calls, "Inhibit ") > 0 &&
           Count(calls, ReleaseMethod(kind)) == Count(calls, "Inhibit ") && service.Held() == 0;
  })) << ::testing::PrintToString(service.Calls());
  // A switch on while an answer was still to come asked for no second inhibition.
  EXPECT_EQ(service.MostHeld(), 1);
}

TEST_P(LateAnswerTest, ALateAnswerWhileTheModeIsOnIsKeptUntilTheModeEnds) {
  const Kind kind = GetParam().kind;
  Support::FakeScreenInhibitor service(kind, gSessionBus, GetParam().inhibitDelay);
  LinuxScreenKeeper keeper(nullptr);
  SwitchOn(keeper);
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    TakeWhatHasCome();
    return service.Unanswered() == 0;
  }));
  TakeAnswersSent(service);
  EXPECT_EQ(service.Held(), 1);
  // Held: switching on again asks for nothing more.
  EXPECT_TRUE(keeper.KeepOn());
  EXPECT_EQ(service.Calls(), std::vector<std::string>{Inhibit(kind)});
  keeper.Release();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return service.Held() == 0; }));
  EXPECT_EQ(service.Calls(), (std::vector<std::string>{Inhibit(kind), Release(kind)}));
}

TEST_P(LateAnswerTest, AnAnswerThatComesAfterTheKeeperHasGoneIsReleased) {
  const Kind kind = GetParam().kind;
  Support::FakeScreenInhibitor service(kind, gSessionBus, GetParam().inhibitDelay);
  {
    LinuxScreenKeeper keeper(nullptr);
    SwitchOn(keeper);
  }
  EXPECT_TRUE(Desktop::WaitUntil([&] {
    TakeWhatHasCome();
    return service.Calls() == std::vector<std::string>{Inhibit(kind), Release(kind)};
  })) << ::testing::PrintToString(service.Calls());
  EXPECT_EQ(service.Held(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Services, LateAnswerTest,
    ::testing::Values(
        LateCase{"ScreenSaverAfter600ms", Kind::ScreenSaver, std::chrono::milliseconds(600)},
        LateCase{"ScreenSaverAfter2s", Kind::ScreenSaver, std::chrono::seconds(2)},
        LateCase{"GnomeSessionAfter600ms", Kind::GnomeSession, std::chrono::milliseconds(600)},
        LateCase{"GnomeSessionAfter2s", Kind::GnomeSession, std::chrono::seconds(2)},
        LateCase{"XfcePowerManagerAfter2s", Kind::PowerManagement, std::chrono::seconds(2)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilentCase {
  const char* name;
  Kind kind;
};

void PrintTo(const SilentCase& test, std::ostream* out) {
  *out << test.name;
}

class NeverAnsweredTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(NeverAnsweredTest, IsAskedOnceAndAskedAgainOnlyOnceTheBusHasEndedItsCall) {
  const Kind kind = GetParam().kind;
  auto silent = std::make_unique<Support::FakeScreenInhibitor>(kind, gSessionBus,
                                                               Support::FakeDBusService::kNever);
  LinuxScreenKeeper keeper(nullptr);
  for (int round = 0; round < 5; ++round) {
    SwitchOn(keeper);
    keeper.Release();
    TakeWhatHasCome();
  }
  EXPECT_EQ(silent->Calls(), std::vector<std::string>{Inhibit(kind)});
  EXPECT_EQ(silent->MostHeld(), 1);

  // The service goes and the bus ends the call with an error; one that answers takes its place.
  silent.reset();
  Support::FakeScreenInhibitor prompt(kind, gSessionBus);
  EXPECT_TRUE(Desktop::WaitUntil([&] {
    TakeWhatHasCome();
    keeper.KeepOn();
    return prompt.Held() == 1;
  }));
  EXPECT_EQ(prompt.Calls(), std::vector<std::string>{Inhibit(kind)});
  keeper.Release();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return prompt.Held() == 0; }));
}

TEST_P(NeverAnsweredTest, TheKeeperCanGoWhileItsCallIsInFlight) {
  const Kind kind = GetParam().kind;
  auto silent = std::make_unique<Support::FakeScreenInhibitor>(kind, gSessionBus,
                                                               Support::FakeDBusService::kNever);
  auto keeper = std::make_unique<LinuxScreenKeeper>(nullptr);
  SwitchOn(*keeper);
  keeper->Release();
  SwitchOn(*keeper);
  keeper.reset();
  TakeWhatHasCome();

  // The bus ends the call with an error as the service goes, before it lets the name go: once the
  // name has no owner, the error is taken, for an owner that has gone.
  silent.reset();
  const SessionBus bus;
  ASSERT_TRUE(Desktop::WaitUntil(
      [&] { return !bus.HasOwner(Support::FakeScreenInhibitor::BusName(kind)); }));
  TakeWhatHasCome();

  Support::FakeScreenInhibitor prompt(kind, gSessionBus);
  LinuxScreenKeeper next(nullptr);
  EXPECT_TRUE(next.KeepOn());
  EXPECT_EQ(prompt.Held(), 1);
  next.Release();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return prompt.Held() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Services, NeverAnsweredTest,
                         ::testing::Values(SilentCase{"ScreenSaver", Kind::ScreenSaver},
                                           SilentCase{"GnomeSession", Kind::GnomeSession}),
                         [](const auto& info) { return std::string(info.param.name); });

// The X server's screen saver state as another client sees it: 1 on, 0 off.
struct ScreenSaverState {
  std::uint8_t state;
  std::uint32_t idleMs;
};

ScreenSaverState Query(xcb_connection_t* x, xcb_window_t root) {
  auto* reply = xcb_screensaver_query_info_reply(x, xcb_screensaver_query_info(x, root), nullptr);
  ScreenSaverState state{0xff, 0};
  if (reply != nullptr) state = {reply->state, reply->ms_since_user_input};
  std::free(reply);
  return state;
}

TEST(ScreenKeeperX11Test, WithoutAServiceTheXScreenSaverIsSuspendedUntilReleased) {
  Desktop::DesktopSession desktop;
  xcb_connection_t* observer = xcb_connect(desktop.Display().c_str(), nullptr);
  xcb_connection_t* plovix = xcb_connect(desktop.Display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(observer), 0);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(observer)).data->root;
  // The screen saver comes on after one second without input.
  xcb_set_screen_saver(observer, 1, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
  xcb_force_screen_saver(observer, XCB_SCREEN_SAVER_RESET);
  xcb_flush(observer);

  LinuxScreenKeeper keeper(plovix);
  ASSERT_TRUE(keeper.KeepOn());
  // Idle well past the timeout, and still off.
  ASSERT_TRUE(Desktop::WaitUntil([&] { return Query(observer, root).idleMs > 3000; }));
  EXPECT_EQ(Query(observer, root).state, XCB_SCREENSAVER_STATE_OFF);

  keeper.Release();
  EXPECT_TRUE(
      Desktop::WaitUntil([&] { return Query(observer, root).state == XCB_SCREENSAVER_STATE_ON; }));
  xcb_disconnect(plovix);
  xcb_disconnect(observer);
}

struct ServiceWithXCase {
  const char* name;
  Kind kind;
  std::chrono::milliseconds inhibitDelay;
};

void PrintTo(const ServiceWithXCase& test, std::ostream* out) {
  *out << test.name;
}

class ScreenKeeperServiceX11Test : public ::testing::TestWithParam<ServiceWithXCase> {};

// Where a screen saver service runs, the X server's own saver is suspended as well: the services
// do not stop it, and X11 desktops leave it at the server's ten minutes. Also when the service
// answers too late for Plovix to wait.
TEST_P(ScreenKeeperServiceX11Test, TheXScreenSaverIsSuspendedBesideTheService) {
  Support::FakeScreenInhibitor service(GetParam().kind, gSessionBus, GetParam().inhibitDelay);
  Desktop::DesktopSession desktop;
  xcb_connection_t* observer = xcb_connect(desktop.Display().c_str(), nullptr);
  xcb_connection_t* plovix = xcb_connect(desktop.Display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(observer), 0);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(observer)).data->root;
  xcb_set_screen_saver(observer, 1, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
  xcb_force_screen_saver(observer, XCB_SCREEN_SAVER_RESET);
  xcb_flush(observer);

  LinuxScreenKeeper keeper(plovix);
  EXPECT_TRUE(keeper.KeepOn());
  EXPECT_TRUE(Desktop::WaitUntil([&] { return service.Held() == 1; }));
  ASSERT_TRUE(Desktop::WaitUntil([&] { return Query(observer, root).idleMs > 3000; }));
  EXPECT_EQ(Query(observer, root).state, XCB_SCREENSAVER_STATE_OFF);

  keeper.Release();
  EXPECT_TRUE(
      Desktop::WaitUntil([&] { return Query(observer, root).state == XCB_SCREENSAVER_STATE_ON; }));
  xcb_disconnect(plovix);
  xcb_disconnect(observer);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ScreenKeeperServiceX11Test,
    ::testing::Values(
        ServiceWithXCase{"ScreenSaver", Kind::ScreenSaver, std::chrono::milliseconds(0)},
        ServiceWithXCase{"ScreenSaverAnsweringLate", Kind::ScreenSaver, std::chrono::seconds(2)},
        ServiceWithXCase{"GnomeSessionAnsweringLate", Kind::GnomeSession, std::chrono::seconds(2)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Platform::Linux
