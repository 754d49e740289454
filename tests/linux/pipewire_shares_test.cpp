// The watcher of shared screens against a private PipeWire daemon the test starts, with stand-in
// programs that make and take in video streams as the compositors, cameras and other programs do.

#include "platform/linux/presentation_watch/pipewire_shares.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/process.h"
#include "linux/presentation_recorder.h"
#include "linux/private_pipewire.h"
#include "linux/qt_loop_thread.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

// Registers the Qt application environment before any test runs; the returned pointer is kept only
// so the call happens at static initialisation.
[[maybe_unused]] const auto* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new Support::QtApplicationEnvironment);

using ::Desktop::WaitUntil;
using ::Support::PrivatePipeWire;
using Events = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr const char* kCast = "Stream/Output/Video";

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A PipeWire that takes each connection and drops it at once, as fast as it can: before the
// client has gone round its loop even once.
class DroppingPipeWire {
 public:
  DroppingPipeWire() {
    // Points the PipeWire client at this folder, where it looks for the socket named pipewire-0.
    setenv("XDG_RUNTIME_DIR", mFolder.Path().c_str(), 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    (mFolder.Path() / "pipewire-0").native().copy(address.sun_path, sizeof address.sun_path - 1);
    // Non-blocking, so accept4 returns at once when nothing waits, and the loop keeps checking
    // mStop; without it the destructor's join could wait forever.
    mSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(mSocket, 16), 0);
    mDropping = std::thread([this] {
      while (!mStop) {
        const int connection = ::accept4(mSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        ::close(connection);
        // Counted only after the close, so Dropped reports connections that have already been
        // refused.
        ++mDropped;
      }
    });
  }
  ~DroppingPipeWire() {
    // The thread sees the flag on its next pass, because accept never blocks.
    mStop = true;
    mDropping.join();
    ::close(mSocket);
  }
  int Dropped() const { return mDropped; }

 private:
  Support::TemporaryFolder mFolder;
  int mSocket = -1;
  std::atomic<bool> mStop{false};
  std::atomic<int> mDropped{0};
  std::thread mDropping;
};

// What is written to the standard error while it lives.
class StandardErrorCapture {
 public:
  // Keeps a duplicate of the real standard error so Restore can put it back after the redirection.
  StandardErrorCapture() : mSaved(::dup(STDERR_FILENO)) {
    const int file = ::open(File().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~StandardErrorCapture() { Restore(); }
  // Restores first, so nothing more reaches the file and later output goes to the real standard
  // error again.
  std::string Written() {
    Restore();
    return Read(File());
  }

 private:
  fs::path File() const { return mFolder.Path() / "errors"; }
  void Restore() {
    // mSaved is -1 once restored, so calling Written and then the destructor restores only once.
    if (mSaved < 0) return;
    ::dup2(mSaved, STDERR_FILENO);
    ::close(mSaved);
    mSaved = -1;
  }
  Support::TemporaryFolder mFolder;
  int mSaved;
};

using Recorder = ::Support::PresentationRecorder;

// The watcher on an event loop of its own thread, as Qt's event loop runs it in Plovix.
class WatcherOnItsLoop {
 public:
  // The watcher is made, used and destroyed only on the loop's thread, as it is in Plovix; the
  // lambdas capture the caller's arguments by reference.
  explicit WatcherOnItsLoop(Recorder& recorder) {
    mLoop.Run([&] { mWatcher = std::make_unique<PipeWireShares>(recorder); });
  }
  ~WatcherOnItsLoop() {
    mLoop.Run([this] { mWatcher.reset(); });
  }
  void SetEventReceiver(PresentationEvents* receiver) {
    mLoop.Run([&] { mWatcher->SetEventReceiver(receiver); });
  }

 private:
  Support::QtLoopThread mLoop{QString()};
  std::unique_ptr<PipeWireShares> mWatcher;
};

// Looks in this process's own memory map, so a test can tell whether the watcher has loaded the
// PipeWire library.
bool PipeWireMapped() {
  return Read("/proc/self/maps").find("libpipewire-0.3") != std::string::npos;
}

// A stream of a program, and whether it is a shared screen. A consumer, if any, takes it in.
struct StreamCase {
  const char* name;
  std::string program;
  std::vector<std::string> stream;
  std::optional<std::string> consumer;
  // Whether the watcher should report the stream as a share.
  bool shared;
};

// Shows a case by its name in failure messages.
void PrintTo(const StreamCase& streamCase, std::ostream* out) {
  *out << streamCase.name;
}

class PipeWireStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PipeWireStreamTest, OnlyTheCompositorsScreenCastsAreShares) {
  const StreamCase& streamCase = GetParam();
  PrivatePipeWire pipeWire;
  Recorder recorder;
  WatcherOnItsLoop watcher(recorder);
  watcher.SetEventReceiver(&recorder);

  std::vector<std::string> produce{"produce"};
  produce.insert(produce.end(), streamCase.stream.begin(), streamCase.stream.end());
  auto producer = pipeWire.Run(streamCase.program, produce);
  std::unique_ptr<Desktop::Process> consumer;
  if (streamCase.consumer) {
    consumer = pipeWire.Run(*streamCase.consumer, {"consume", streamCase.stream.at(0)});
  }
  // A share made after the stream is seen after it: the stream's own reports have come by then.
  auto known = pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src-known", kCast});
  // A shared stream is reported first as 1 and the known cast as 2; otherwise only the known cast
  // is reported, as 1.
  const Events reports = streamCase.shared ? Events{"started 1", "started 2"} : Events{"started 1"};
  EXPECT_TRUE(recorder.Has(reports)) << testing::PrintToString(recorder.Reports());

  // Its end without a goodbye ends the share.
  producer->Signal(SIGKILL);
  // Only a share has an end to report after the kill; the known cast is still running, so its
  // report stays open.
  if (streamCase.shared) {
    EXPECT_TRUE(recorder.Has({"started 1", "started 2", "ended 1"}));
  }
  known.reset();
  // Ending the known cast closes the last report: ended 2 when the stream was shared, ended 1 when
  // it was not.
  const Events ends = streamCase.shared ? Events{"started 1", "started 2", "ended 1", "ended 2"}
                                        : Events{"started 1", "ended 1"};
  EXPECT_TRUE(recorder.Has(ends)) << testing::PrintToString(recorder.Reports());
  // A normal run logs nothing.
  EXPECT_EQ(recorder.Log(), Events{});
  watcher.SetEventReceiver(nullptr);
}

// Cases are named after their name field. Among them, a KWin cast counts only when a program other
// than plasmashell takes it in, a cast named like a Mutter one counts from any program, and no
// Video/Source does.
INSTANTIATE_TEST_SUITE_P(
    Streams, PipeWireStreamTest,
    ::testing::Values(
        StreamCase{"GnomeShellCast", "gnome-shell", {"meta-screen-cast-src", kCast}, {}, true},
        StreamCase{"GnomeShellCastOtherName", "gnome-shell", {"screen", kCast}, {}, true},
        StreamCase{"MutterNameOtherProgram", "obs", {"meta-screen-cast-src", kCast}, {}, true},
        StreamCase{
            "KWinCastTakenIn", "kwin_wayland", {"kwin-screencast-DP-1", kCast}, "firefox", true},
        StreamCase{
            "KWinCastNothingTakesIn", "kwin_wayland", {"kwin-screencast-DP-1", kCast}, {}, false},
        StreamCase{"KWinThumbnail",
                   "kwin_wayland",
                   {"kwin-screencast-window", kCast},
                   "plasmashell",
                   false},
        StreamCase{"GnomeShellCastToPlasmaShell",
                   "gnome-shell",
                   {"meta-screen-cast-src", kCast},
                   "plasmashell",
                   true},
        StreamCase{
            "Camera", "pipewire", {"v4l2_input.camera", "Video/Source", "Camera"}, {}, false},
        StreamCase{"CompositorVideoSource",
                   "gnome-shell",
                   {"camera", "Video/Source", "Camera"},
                   {},
                   false},
        StreamCase{"OtherProgramsVideo", "obs", {"obs-output", kCast}, {}, false}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

class PipeWireSharesTest : public ::testing::Test {
 protected:
  Recorder recorder;
};

TEST_F(PipeWireSharesTest, PipeWireIsMappedOnlyWhileThereIsAReceiver) {
  PrivatePipeWire pipeWire;
  auto cast = pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src", kCast});
  WatcherOnItsLoop watcher(recorder);
  // Without a receiver the library is not even loaded.
  EXPECT_FALSE(PipeWireMapped());
  watcher.SetEventReceiver(&recorder);
  EXPECT_TRUE(PipeWireMapped());
  EXPECT_TRUE(recorder.Has({"started 1"}));
  watcher.SetEventReceiver(nullptr);
  // Clearing the receiver unloads the library again.
  EXPECT_FALSE(PipeWireMapped());
  cast.reset();
  // Seen anew with the next receiver.
  auto again = pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src", kCast});
  watcher.SetEventReceiver(&recorder);
  // Numbering carries on from 2 rather than starting again, and the new cast is found without
  // being restarted.
  EXPECT_TRUE(recorder.Has({"started 1", "started 2"}));
  watcher.SetEventReceiver(nullptr);
}

TEST_F(PipeWireSharesTest, PipeWireDyingEndsTheSharesOnceAndItIsWatchedWhenItReturns) {
  PrivatePipeWire pipeWire;
  auto cast = pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src", kCast});
  WatcherOnItsLoop watcher(recorder);
  watcher.SetEventReceiver(&recorder);
  ASSERT_TRUE(recorder.Has({"started 1"}));
  pipeWire.Kill();
  // Losing the daemon ends the open share once.
  EXPECT_TRUE(recorder.Has({"started 1", "ended 1"}));
  // The loss of the daemon is logged as exactly one line.
  EXPECT_TRUE(WaitUntil([&] { return recorder.Log().size() == 1; }));
  cast.reset();
  pipeWire.Start();
  auto back = pipeWire.Run("kwin_wayland", {"produce", "kwin-screencast-DP-1", kCast});
  auto viewer = pipeWire.Run("firefox", {"consume", "kwin-screencast-DP-1"});
  // After the restart, a KWin cast taken in by firefox is found as a new share.
  EXPECT_TRUE(recorder.Has({"started 1", "ended 1", "started 2"}));
  // Reconnecting after the restart adds no further log line.
  EXPECT_EQ(recorder.Log().size(), 1U) << testing::PrintToString(recorder.Log());
  watcher.SetEventReceiver(nullptr);
}

TEST_F(PipeWireSharesTest, WithoutPipeWireOneLineIsLoggedAndItIsWatchedOnceItStarts) {
  PrivatePipeWire pipeWire;
  pipeWire.Kill();
  WatcherOnItsLoop watcher(recorder);
  watcher.SetEventReceiver(&recorder);
  // A daemon that is absent is logged once, and the watcher keeps trying.
  EXPECT_TRUE(WaitUntil([&] { return recorder.Log().size() == 1; }));
  pipeWire.Start();
  auto cast = pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src", kCast});
  EXPECT_TRUE(recorder.Has({"started 1"}));
  EXPECT_EQ(recorder.Log().size(), 1U) << testing::PrintToString(recorder.Log());
  watcher.SetEventReceiver(nullptr);
}

TEST_F(PipeWireSharesTest, APipeWireThatDropsEachConnectionAtOnceIsAskedAgain) {
  DroppingPipeWire pipeWire;
  WatcherOnItsLoop watcher(recorder);
  watcher.SetEventReceiver(&recorder);
  // Three or more dropped connections show that the watcher connects again after each drop.
  EXPECT_TRUE(WaitUntil([&] { return pipeWire.Dropped() >= 3; })) << pipeWire.Dropped();
  // However many drops there are, only one line is logged.
  EXPECT_EQ(recorder.Log().size(), 1U) << testing::PrintToString(recorder.Log());
  // A connection that never lasts reports no share.
  EXPECT_EQ(recorder.Reports(), Events{});
  watcher.SetEventReceiver(nullptr);
}

// The client configuration comes with PipeWire's daemon, not its library: the watcher needs none.
TEST_F(PipeWireSharesTest, PipeWireWithoutItsClientConfigurationIsWatchedWritingNothingOfItsOwn) {
  PrivatePipeWire pipeWire;
  const Support::TemporaryFolder emptyConfiguration;
  // Points PipeWire at an empty folder, so no client configuration is found.
  setenv("PIPEWIRE_CONFIG_DIR", emptyConfiguration.Path().c_str(), 1);
  // Where it is asked for, its own log is kept.
  unsetenv("PIPEWIRE_DEBUG");
  WatcherOnItsLoop watcher(recorder);
  // Made after the watcher exists, so it captures only what is written once watching begins.
  StandardErrorCapture errors;
  watcher.SetEventReceiver(&recorder);
  auto cast = pipeWire.Run("gnome-shell", {"produce", "meta-screen-cast-src", kCast});
  EXPECT_TRUE(recorder.Has({"started 1"}));
  // Written restores standard error before reading, so the test's own later output is not caught.
  EXPECT_EQ(errors.Written(), "");
  // Unset again so the other tests in this process read the normal configuration.
  unsetenv("PIPEWIRE_CONFIG_DIR");
  EXPECT_EQ(recorder.Log(), Recorder::Events{}) << testing::PrintToString(recorder.Log());
  watcher.SetEventReceiver(nullptr);
}

}  // namespace
}  // namespace Platform::Linux
