// Keeping the screen on, against test peers of the screen saver services on a private session bus
// and of logind on a private "system" bus, and against the XScreenSaver extension of a private X
// server.

#include "platform/linux/screen/linux_screen_keeper.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <xcb/screensaver.h>

#include <cstdlib>
#include <memory>

#include "desktop/desktop_session.h"
#include "desktop/process.h"
#include "linux/fake_screen_inhibitors.h"
#include "linux/linux_session.h"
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
        Desktop::WaitUntil([&] { return std::filesystem::exists(mFolder.Path() / "system-bus"); }));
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
  Support::FakeScreenInhibitor silent(Kind::ScreenSaver, gSessionBus, /*slow=*/true);
  Support::FakeScreenInhibitor gnome(Kind::GnomeSession, gSessionBus);
  LinuxScreenKeeper keeper(nullptr);
  EXPECT_TRUE(keeper.KeepOn());
  EXPECT_EQ(gnome.Held(), 1);
  keeper.Release();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return gnome.Held() == 0; }));
}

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
  bool slow;
};

class ScreenKeeperServiceX11Test : public ::testing::TestWithParam<ServiceWithXCase> {};

// Where a screen saver service runs, the X server's own saver is suspended as well: the services
// do not stop it, and X11 desktops leave it at the server's ten minutes. Also when the service
// answers too late for Plovix to wait.
TEST_P(ScreenKeeperServiceX11Test, TheXScreenSaverIsSuspendedBesideTheService) {
  Support::FakeScreenInhibitor service(GetParam().kind, gSessionBus, GetParam().slow);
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
    ::testing::Values(ServiceWithXCase{"ScreenSaver", Kind::ScreenSaver, false},
                      ServiceWithXCase{"ScreenSaverAnsweringLate", Kind::ScreenSaver, true},
                      ServiceWithXCase{"GnomeSessionAnsweringLate", Kind::GnomeSession, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Platform::Linux
