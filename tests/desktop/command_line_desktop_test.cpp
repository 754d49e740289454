// Plovix's command line on the real binary in a private desktop, with Plovix running and not
// running: what each option prints and exits with, what it starts, and what the running Plovix
// does on the desktop (the screen kept on through the session's screen saver service).

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "linux/fake_screen_inhibitors.h"
#include "sessions/session_bus_client.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

constexpr const char* kName = "app.plovix.Plovix";
const std::string kUsage =
    "Usage: plovix [--activate | --deactivate | --toggle | --status | --help | --version]\n";

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct CommandCase {
  std::string name;
  std::vector<std::string> arguments;
  bool running;
  bool onBefore;
  Outcome outcome;
  // Afterwards: whether a Plovix answers, and whether the screen is kept on.
  bool runningAfter;
  bool onAfter;
};

void PrintTo(const CommandCase& test, std::ostream* out) {
  *out << test.name;
}

class CommandLineDesktopTest : public ::testing::TestWithParam<CommandCase> {
 protected:
  ~CommandLineDesktopTest() override {
    KeepScreenshotOnFailure(session);
    // A Plovix that the command line started runs on its own: it is ended by its process id.
    if (!started) return;
    const Platform::Linux::GVariantPtr pid =
        bus.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "GetConnectionUnixProcessID", g_variant_new("(s)", kName), G_VARIANT_TYPE("(u)"));
    if (!pid) return;
    guint32 id = 0;
    g_variant_get(pid.get(), "(u)", &id);
    ::kill(static_cast<pid_t>(id), SIGTERM);
    WaitUntil([&] { return !bus.HasOwner(kName); });
  }

  // Runs plovix with the arguments; without a display unless it may have to start Plovix.
  Outcome Plovix(const std::vector<std::string>& arguments, bool display) {
    std::vector<std::string> argv{PLOVIX_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (const auto& variable : session.Environment()) {
      if (display || !variable.starts_with("DISPLAY=")) environment.push_back(variable);
    }
    ++runs;
    const auto out = folder.Path() / ("out-" + std::to_string(runs));
    const auto err = folder.Path() / ("err-" + std::to_string(runs));
    Process process(argv, environment, out, err);
    const std::optional<Ending> ending = process.WaitFor(std::chrono::seconds(20));
    Outcome outcome;
    if (ending && ending->exitCode) outcome.exitCode = *ending->exitCode;
    outcome.out = Support::ReadFile(out);
    outcome.err = Support::ReadFile(err);
    return outcome;
  }

  DesktopSession session;
  Support::FakeScreenInhibitor screenSaver{Support::FakeScreenInhibitor::Kind::ScreenSaver,
                                           session.BusAddress()};
  Sessions::SessionBusClient bus{session.BusAddress()};
  Support::TemporaryFolder folder;
  bool started = false;
  int runs = 0;
};

TEST_P(CommandLineDesktopTest, DoesWhatTheOptionSays) {
  const CommandCase& test = GetParam();
  PlovixUnderTest plovix(session);
  if (test.running) {
    plovix.Start();
    ASSERT_TRUE(WaitUntil([&] { return bus.HasOwner(kName); }));
    if (test.onBefore) {
      ASSERT_EQ(Plovix({"--activate"}, false).exitCode, 0);
      ASSERT_EQ(screenSaver.Held(), 1);
    }
  }
  const std::size_t callsBefore = screenSaver.Calls().size();
  const bool mayStart = !test.running;
  started = mayStart;

  const Outcome outcome = Plovix(test.arguments, mayStart);

  EXPECT_EQ(outcome.exitCode, test.outcome.exitCode);
  EXPECT_EQ(outcome.out, test.outcome.out);
  EXPECT_EQ(outcome.err, test.outcome.err);
  EXPECT_EQ(bus.HasOwner(kName), test.runningAfter);
  EXPECT_EQ(screenSaver.Held(), test.onAfter ? 1 : 0);
  if (test.runningAfter) {
    EXPECT_EQ(Plovix({"--status"}, false).out, test.onAfter ? "on\n" : "off\n");
  }
  // Nothing ran when the mode was as asked already.
  if (test.onBefore == test.onAfter) {
    EXPECT_EQ(screenSaver.Calls().size(), callsBefore);
  }
  // The running Plovix says where the switch came from.
  if (test.running && test.onBefore != test.onAfter) {
    EXPECT_TRUE(WaitUntil([&] {
      const auto lines = plovix.LogLines();
      return std::find(lines.begin(), lines.end(),
                       "Presentation mode: " + test.arguments[0].substr(2) +
                           " from the command line") != lines.end();
    }));
  }
}

const Outcome kDone{0, "", ""};
const Outcome kUsageError{2, "", kUsage};

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineDesktopTest,
    ::testing::Values(
        CommandCase{"StatusOff", {"--status"}, true, false, {0, "off\n", ""}, true, false},
        CommandCase{"StatusOn", {"--status"}, true, true, {0, "on\n", ""}, true, true},
        CommandCase{"StatusNotRunning",
                    {"--status"},
                    false,
                    false,
                    {1, "", "Plovix is not running.\n"},
                    false,
                    false},
        CommandCase{"Activate", {"--activate"}, true, false, kDone, true, true},
        CommandCase{"ActivateWhenOn", {"--activate"}, true, true, kDone, true, true},
        CommandCase{"ActivateNotRunning", {"--activate"}, false, false, kDone, true, true},
        CommandCase{"Deactivate", {"--deactivate"}, true, true, kDone, true, false},
        CommandCase{"DeactivateWhenOff", {"--deactivate"}, true, false, kDone, true, false},
        CommandCase{"DeactivateNotRunning", {"--deactivate"}, false, false, kDone, false, false},
        CommandCase{"ToggleOn", {"--toggle"}, true, false, kDone, true, true},
        CommandCase{"ToggleOff", {"--toggle"}, true, true, kDone, true, false},
        CommandCase{"ToggleNotRunning", {"--toggle"}, false, false, kDone, true, true},
        CommandCase{
            "Version", {"--version"}, false, false, {0, "plovix 1.0.3\n", ""}, false, false},
        CommandCase{"UnknownOption", {"--on"}, true, true, kUsageError, true, true},
        CommandCase{
            "UnknownOptionNotRunning", {"--start"}, false, false, kUsageError, false, false},
        CommandCase{"StrayArgument", {"--toggle", "now"}, true, false, kUsageError, true, false},
        CommandCase{
            "StrayArgumentNotRunning", {"slides.odp"}, false, false, kUsageError, false, false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// An answer that cannot be written (standard output closed, as `plovix --status >&-`) is an
// error, not a silent success; nothing else the process opens takes standard output's place.
TEST(CommandLineClosedOutputTest, AnAnswerThatCannotBeWrittenIsAnError) {
  DesktopSession session;
  PlovixUnderTest plovix(session);
  plovix.Start();
  const Sessions::SessionBusClient bus(session.BusAddress());
  ASSERT_TRUE(WaitUntil([&] { return bus.HasOwner(kName); }));
  const Support::TemporaryFolder folder;
  for (const char* option : {"--status", "--version", "--help"}) {
    const auto out = folder.Path() / (std::string("out") + option);
    const auto err = folder.Path() / (std::string("err") + option);
    Process process({"/bin/sh", "-c", "exec \"$0\" \"$1\" >&-", PLOVIX_EXECUTABLE, option},
                    session.Environment(), out, err);
    const std::optional<Ending> ending = process.WaitFor(std::chrono::seconds(40));
    ASSERT_TRUE(ending) << option;
    EXPECT_EQ(ending->exitCode, std::optional<int>(1)) << option;
    EXPECT_EQ(Support::ReadFile(err), "Plovix could not write to standard output.\n") << option;
  }
  // The running Plovix was read, not disturbed.
  EXPECT_TRUE(bus.HasOwner(kName));
}

// A session bus that takes the connection and never answers (a hung bus daemon), before or after
// the authentication, holds no option for ever, and is named as such rather than as a missing bus.
class SilentBus {
 public:
  // Accepts connections and says OK to their authentication where it answers at all; after that
  // it reads what comes and never says anything.
  SilentBus(const std::filesystem::path& socketPath, bool authenticates) {
    mListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (mListener < 0 ||
        ::bind(mListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(mListener, 8) != 0) {
      throw std::runtime_error("the silent bus cannot listen");
    }
    // Listening without accepting: the connection is taken and nothing is ever said on it.
    if (authenticates) mServer = std::thread([this] { Serve(); });
  }
  ~SilentBus() {
    ::shutdown(mListener, SHUT_RDWR);
    if (mServer.joinable()) mServer.join();
    ::close(mListener);
  }
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;

 private:
  void Serve() {
    for (;;) {
      const int client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      Authenticate(client);
      ::close(client);
    }
  }
  // The client's lines of the authentication protocol, answered until it begins; then its
  // messages, which get no answer, until it goes.
  static void Authenticate(int client) {
    std::string lines;
    bool begun = false;
    char buffer[4096];
    for (ssize_t got; (got = ::read(client, buffer, sizeof buffer)) > 0;) {
      if (begun) continue;
      lines.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; !begun && (end = lines.find("\r\n")) != std::string::npos;) {
        std::string line = lines.substr(0, end);
        lines.erase(0, end + 2);
        if (!line.empty() && line[0] == '\0') line.erase(0, 1);
        std::string answer;
        if (line.starts_with("AUTH EXTERNAL")) {
          answer = "OK 0123456789abcdef0123456789abcdef\r\n";
        } else if (line.starts_with("AUTH")) {
          answer = "REJECTED EXTERNAL\r\n";
        } else if (line == "NEGOTIATE_UNIX_FD") {
          answer = "AGREE_UNIX_FD\r\n";
        } else if (line == "BEGIN") {
          begun = true;
        } else {
          answer = "ERROR\r\n";
        }
        if (!answer.empty() && ::write(client, answer.data(), answer.size()) < 0) return;
      }
    }
  }

  int mListener = -1;
  std::thread mServer;
};

struct SilentBusCase {
  std::string name;
  bool authenticates;
};

void PrintTo(const SilentBusCase& test, std::ostream* out) {
  *out << test.name;
}

class CommandLineSilentBusTest : public ::testing::TestWithParam<SilentBusCase> {};

TEST_P(CommandLineSilentBusTest, AnOptionSaysTheBusDoesNotAnswerWithinTheLimit) {
  const Support::TemporaryFolder folder;
  const auto socketPath = folder.Path() / "silent-bus";
  const SilentBus silentBus(socketPath, GetParam().authenticates);
  const auto out = folder.Path() / "out";
  const auto err = folder.Path() / "err";
  Process process({PLOVIX_EXECUTABLE, "--status"},
                  {"HOME=" + folder.Path().string(), "TMPDIR=" + folder.Path().string(),
                   "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socketPath.string()},
                  out, err);
  const std::optional<Ending> ending = process.WaitFor(std::chrono::seconds(90));
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->exitCode, std::optional<int>(1));
  EXPECT_EQ(Support::ReadFile(out), "");
  EXPECT_EQ(Support::ReadFile(err), "Plovix cannot be reached: the session bus does not answer.\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineSilentBusTest,
                         ::testing::Values(SilentBusCase{"BeforeAuthentication", false},
                                           SilentBusCase{"AfterAuthentication", true}),
                         [](const ::testing::TestParamInfo<SilentBusCase>& info) {
                           return info.param.name;
                         });

// Without a session bus an option says so, and starts no bus: libdbus would start one of its own
// through the X server (dbus-launch), which outlives the command and holds no Plovix.
TEST(CommandLineNoBusTest, WithoutASessionBusAnOptionSaysSoAndStartsNoBus) {
  DesktopSession session;
  const Support::TemporaryFolder folder;
  const auto runtime = folder.Path() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const std::vector<std::string> environment{
      "HOME=" + folder.Path().string(), "TMPDIR=" + folder.Path().string(),
      "XDG_RUNTIME_DIR=" + runtime.string(), "PATH=/usr/bin:/bin", "DISPLAY=" + session.Display()};
  int runs = 0;
  for (const char* option : {"--status", "--activate", "--deactivate", "--toggle"}) {
    const auto out = folder.Path() / ("out-" + std::to_string(++runs));
    const auto err = folder.Path() / ("err-" + std::to_string(runs));
    Process process({PLOVIX_EXECUTABLE, option}, environment, out, err);
    const std::optional<Ending> ending = process.WaitFor(std::chrono::seconds(40));
    ASSERT_TRUE(ending) << option;
    EXPECT_EQ(ending->exitCode, std::optional<int>(1)) << option;
    EXPECT_EQ(Support::ReadFile(out), "") << option;
    EXPECT_EQ(Support::ReadFile(err), "Plovix cannot be reached: there is no session bus.\n")
        << option;
  }
  // dbus-launch marks the bus it started on a window of the display.
  for (const XWindow& window : AllWindows(session.Environment())) {
    const std::string mark =
        ::Desktop::Run({"xprop", "-id", window.id, "_DBUS_SESSION_BUS_PID"}, session.Environment());
    EXPECT_EQ(mark.find("CARDINAL"), std::string::npos) << mark;
  }
}

}  // namespace
}  // namespace Desktop
