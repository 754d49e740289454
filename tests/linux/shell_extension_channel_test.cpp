// The window channel of GNOME Shell against a shell made for the test on a private session bus:
// what it reads of the extension's answers, what it asks the extension to do, whose signals it
// hears, and when it tells the user to log in again.

#include "platform/linux/window_channel/gnome_shell/shell_extension_channel.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "linux/fake_dbus_service.h"
#include "linux/fake_notification_server.h"
#include "linux/linux_session.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

using ::Desktop::WaitUntil;
using Ids = std::vector<std::string>;

constexpr const char* kWindowsInterface = R"xml(<node>
  <interface name="app.plovix.Plovix.ShellWindows">
    <method name="ListWindows"><arg type="a(sssssbbu)" direction="out"/></method>
    <method name="Minimize">
      <arg type="as" direction="in"/><arg type="as" direction="out"/>
    </method>
    <method name="Unminimize">
      <arg type="as" direction="in"/><arg type="as" direction="out"/>
    </method>
    <signal name="WindowsChanged"/>
  </interface>
</node>)xml";

constexpr const char* kExtensionsInterface = R"xml(<node>
  <interface name="org.gnome.Shell.Extensions">
    <method name="GetExtensionInfo">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="out"/>
    </method>
    <method name="EnableExtension">
      <arg type="s" direction="in"/><arg type="b" direction="out"/>
    </method>
  </interface>
</node>)xml";

// One window of a ListWindows answer, in GVariant text.
std::string Window(const std::string& id, const std::string& title, bool minimised = false) {
  return "('" + id + "', 'org.example.App', 'org.example.App', '" + title + "', 'main', false, " +
         (minimised ? "true" : "false") + ", uint32 4242)";
}

// org.gnome.Shell with the extension's object and the shell's Extensions interface. The
// extension's state is 1 (enabled), 2 (disabled), 6 (initialised) or none (unknown to the shell);
// EnableExtension turns a state into the one given for it.
class FakeShell {
 public:
  explicit FakeShell(std::optional<double> state, std::optional<double> afterEnable = 1,
                     std::string windows = "[" + Window("1", "One") + "]")
      : mState(state),
        mAfterEnable(afterEnable),
        mWindows(std::move(windows)),
        mService(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"), ShellExtensionChannel::kShell,
            {{ShellExtensionChannel::kPath, kWindowsInterface,
              [this](const Support::FakeDBusService::Call& call) { return Windows(call); }},
             {"/org/gnome/Shell", kExtensionsInterface,
              [this](const Support::FakeDBusService::Call& call) { return Extensions(call); }}}) {}

  void SetWindows(std::string windows) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWindows = std::move(windows);
  }
  // The windows change again as each list is made, as when a window's title changes a thousand
  // times a second: every answer is out of date when it comes.
  void ChangeAllTheTime() {
    std::lock_guard<std::mutex> lock(mMutex);
    mChangingAllTheTime = true;
  }
  void Changed() const {
    mService.Emit(ShellExtensionChannel::kInterface, "WindowsChanged", nullptr);
  }
  void Settle() const { mService.Settle(); }
  // The methods called so far, in order, each with the ids it was given.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
  }
  int Count(const std::string& method) const {
    int count = 0;
    for (const std::string& call : Calls()) count += call.starts_with(method) ? 1 : 0;
    return count;
  }

 private:
  GVariant* Windows(const Support::FakeDBusService::Call& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (call.method == "ListWindows") {
      mCalls.push_back("ListWindows");
      if (mChangingAllTheTime) Changed();
      return g_variant_new_parsed(("(@a(sssssbbu) " + mWindows + ",)").c_str());
    }
    std::string record = call.method;
    GVariantBuilder done;
    g_variant_builder_init(&done, G_VARIANT_TYPE("as"));
    GVariantIter* ids = nullptr;
    g_variant_get(call.parameters, "(as)", &ids);
    const char* id = nullptr;
    while (g_variant_iter_next(ids, "&s", &id)) {
      record += std::string(" ") + id;
      // Window 3 is minimised already and window 4 has gone: only 1 and 2 change.
      if (std::string(id) == "1" || std::string(id) == "2") g_variant_builder_add(&done, "s", id);
    }
    g_variant_iter_free(ids);
    // An id that was not asked for counts for nothing.
    g_variant_builder_add(&done, "s", "99");
    mCalls.push_back(record);
    return g_variant_new("(as)", &done);
  }

  GVariant* Extensions(const Support::FakeDBusService::Call& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    const char* uuid = nullptr;
    g_variant_get(call.parameters, "(&s)", &uuid);
    mCalls.push_back(call.method + " " + uuid);
    const bool ours = std::string(uuid) == ShellExtensionChannel::kUuid;
    if (call.method == "EnableExtension") {
      if (ours && mState) mState = mAfterEnable;
      return g_variant_new("(b)", ours && mState == 1.0);
    }
    GVariantBuilder info;
    g_variant_builder_init(&info, G_VARIANT_TYPE("a{sv}"));
    if (ours && mState) {
      g_variant_builder_add(&info, "{sv}", "uuid", g_variant_new_string(uuid));
      g_variant_builder_add(&info, "{sv}", "state", g_variant_new_double(*mState));
    }
    return g_variant_new("(a{sv})", &info);
  }

  mutable std::mutex mMutex;
  std::optional<double> mState;
  std::optional<double> mAfterEnable;
  std::string mWindows;
  bool mChangingAllTheTime = false;
  std::vector<std::string> mCalls;
  Support::FakeDBusService mService;
};

class Recorder : public DebugLog {
 public:
  void Write(const std::string& line) override { log.push_back(line); }
  ShellExtensionChannel::Notify Notify() {
    return [this](const std::string& title, const std::string& body) {
      notices.push_back(title + ": " + body);
    };
  }
  std::vector<std::string> log;
  std::vector<std::string> notices;
};

// Runs the main thread's default context, where the channel's answers and signals come, until
// the condition holds.
bool Until(const std::function<bool()>& condition) {
  return WaitUntil([&] {
    while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
    }
    return condition();
  });
}

class ShellExtensionChannelTest : public ::testing::Test {
 protected:
  // The extension where the package installs it: a system folder, here of the test's own.
  ShellExtensionChannelTest() {
    ::setenv("XDG_DATA_DIRS", system.Path().c_str(), 1);
    Install(system.Path());
  }
  ~ShellExtensionChannelTest() override { ::unsetenv("XDG_DATA_DIRS"); }
  static void Install(const std::filesystem::path& data) {
    const auto folder = data / "gnome-shell/extensions/windows@plovix.app";
    std::filesystem::create_directories(folder);
    Support::WriteFile(folder / "metadata.json", "{}");
  }

  Support::LinuxSession session;
  Support::TemporaryFolder system;
  Recorder recorder;
  ShellExtensionChannel channel{recorder, recorder.Notify()};
};

TEST_F(ShellExtensionChannelTest, ListIsReadAndBounded) {
  std::string windows =
      "[('7', 'org.gnome.Evince', 'evince', 'Slides', 'viewer', true, true, "
      "uint32 31)";
  // A title of 1500 two-byte characters, an id longer than any the extension gives, and more
  // windows than the channel reads.
  std::string longTitle;
  for (int i = 0; i < 1500; ++i) longTitle += "\u00e9";
  windows += ", " + Window("8", longTitle);
  windows += ", " + Window(std::string(ShellExtensionChannel::kMaxId + 1, '9'), "Long id");
  for (int i = 0; i < 2100; ++i) windows += ", " + Window(std::to_string(100 + i), "Filler");
  windows += "]";
  FakeShell shell(1, 1, windows);

  const auto read = channel.Windows();
  ASSERT_TRUE(read.has_value());
  // kMaxWindows entries read, of which the one with the long id is left out.
  ASSERT_EQ(read->size(), WindowChannel::kMaxWindows - 1);
  const ChannelWindow& first = read->at(0);
  EXPECT_EQ(first.id, "7");
  EXPECT_EQ(first.facts.instance, "org.gnome.Evince");
  EXPECT_EQ(first.facts.className, "evince");
  EXPECT_EQ(first.facts.title, "Slides");
  EXPECT_EQ(first.facts.role, "viewer");
  EXPECT_TRUE(first.facts.fullScreen);
  EXPECT_TRUE(first.minimised);
  EXPECT_EQ(first.pid, 31U);
  EXPECT_EQ(read->at(1).facts.title.size(), WindowChannel::kMaxText);
  EXPECT_TRUE(g_utf8_validate(read->at(1).facts.title.c_str(), -1, nullptr));
  EXPECT_EQ(read->at(2).id, "100");
}

TEST_F(ShellExtensionChannelTest, MinimiseAndUnminimiseReportWhatTheShellChanged) {
  FakeShell shell(1);
  const std::string tooLong(ShellExtensionChannel::kMaxId + 1, '5');
  EXPECT_EQ(channel.Minimise({"1", "2", "3", tooLong, "4"}), (Ids{"1", "2"}));
  EXPECT_EQ(channel.Unminimise({"2", "3"}), Ids{"2"});
  EXPECT_TRUE(channel.Minimise({}).empty());
  // Nothing asked of the shell beyond what was called, and no id it could not have.
  EXPECT_EQ(shell.Calls(), (std::vector<std::string>{"Minimize 1 2 3 4", "Unminimize 2 3"}));
}

TEST_F(ShellExtensionChannelTest, NothingIsAskedAtConstructionAndADisabledExtensionIsEnabled) {
  FakeShell shell(2);
  shell.Settle();
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_TRUE(channel.Ready());
  EXPECT_EQ(shell.Count("EnableExtension windows@plovix.app"), 1);
  EXPECT_TRUE(channel.Ready());
  EXPECT_EQ(shell.Count("GetExtensionInfo"), 2) << "asked again for the same shell";
  EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(ShellExtensionChannelTest, AnEnabledExtensionNeedsNothing) {
  FakeShell shell(1);
  EXPECT_TRUE(channel.Ready());
  EXPECT_EQ(shell.Count("EnableExtension"), 0);
  EXPECT_TRUE(recorder.notices.empty());
  EXPECT_TRUE(recorder.log.empty());
}

TEST_F(ShellExtensionChannelTest, TheUserIsToldOnceToLogInAgainWhenTheShellCannotRunIt) {
  {
    // Found at the shell's start but not loaded: enabling leaves it so.
    FakeShell shell(6, 6);
    channel.Ready();
    channel.Ready();
    EXPECT_EQ(shell.Count("EnableExtension"), 1);
  }
  ASSERT_EQ(recorder.notices.size(), 1U);
  EXPECT_EQ(recorder.notices[0],
            "Plovix needs a new login: To hide other apps and see slide shows on this desktop, "
            "log out and log in again once.");
  {
    // A new shell that does not know the extension at all.
    FakeShell shell(std::nullopt);
    channel.Ready();
    EXPECT_EQ(shell.Count("EnableExtension"), 0);
  }
  EXPECT_EQ(recorder.notices.size(), 1U);
  ASSERT_EQ(recorder.log.size(), 2U);
  EXPECT_NE(recorder.log[0].find("state is 6"), std::string::npos) << recorder.log[0];
  EXPECT_NE(recorder.log[1].find("not known to the shell"), std::string::npos) << recorder.log[1];
}

// A new login brings only an extension that is installed: without one, the log says so and the
// user is not sent to log in again for nothing. Installed in the user's own folder, it counts.
TEST_F(ShellExtensionChannelTest, OnlyAnInstalledExtensionIsWorthANewLogin) {
  std::filesystem::remove_all(system.Path() / "gnome-shell");
  {
    FakeShell shell(std::nullopt);
    channel.Ready();
  }
  EXPECT_TRUE(recorder.notices.empty());
  ASSERT_EQ(recorder.log.size(), 1U);
  EXPECT_NE(recorder.log[0].find("is not installed"), std::string::npos) << recorder.log[0];

  Install(std::filesystem::path(std::getenv("HOME")) / ".local/share");
  FakeShell shell(std::nullopt);
  channel.Ready();
  EXPECT_EQ(recorder.notices.size(), 1U);
}

TEST_F(ShellExtensionChannelTest, TheNoticeIsADesktopNotificationOfPlovixUnlessToldOtherwise) {
  Support::FakeNotificationServer notifications(false);
  ShellExtensionChannel plain(recorder);
  FakeShell shell(std::nullopt);
  plain.Ready();
  const std::vector<std::string> expected{
      "Notify Plovix / Plovix needs a new login / To hide other apps and see slide shows on this "
      "desktop, log out and log in again once."};
  EXPECT_TRUE(WaitUntil([&] { return notifications.Calls() == expected; }));
}

TEST_F(ShellExtensionChannelTest, WatchHearsOnlyTheShellAndNothingOnceItHasGone) {
  std::vector<std::vector<ChannelWindow>> calls;
  auto shell = std::make_unique<FakeShell>(1);
  channel.Watch([&](const std::vector<ChannelWindow>& windows) { calls.push_back(windows); });
  ASSERT_TRUE(Until([&] { return calls.size() == 1; }));
  ASSERT_EQ(calls[0].size(), 1U);
  EXPECT_EQ(calls[0][0].facts.title, "One");

  // Another program's signal of the same name, path and interface.
  Support::FakeDBusService squatter(g_getenv("DBUS_SESSION_BUS_ADDRESS"), "org.example.Squatter",
                                    ShellExtensionChannel::kPath, kWindowsInterface,
                                    [](const std::string&, GVariant*) { return nullptr; });
  squatter.Emit(ShellExtensionChannel::kInterface, "WindowsChanged", nullptr);
  squatter.Settle();
  shell->SetWindows("[" + Window("1", "One") + ", " + Window("2", "Two", true) + "]");
  shell->Changed();
  ASSERT_TRUE(Until([&] { return calls.size() == 2; }));
  ASSERT_EQ(calls[1].size(), 2U);
  EXPECT_TRUE(calls[1][1].minimised);
  shell->Settle();
  EXPECT_EQ(shell->Count("ListWindows"), 2) << "the squatter's signal was answered";

  shell.reset();
  ASSERT_TRUE(Until([&] { return calls.size() == 3; }));
  EXPECT_TRUE(calls[2].empty());

  // A new shell is checked again and heard from the start.
  shell = std::make_unique<FakeShell>(1);
  ASSERT_TRUE(Until([&] { return calls.size() == 4; }));
  EXPECT_EQ(calls[3].size(), 1U);
  EXPECT_EQ(shell->Count("GetExtensionInfo"), 1);

  // Unwatched: a signal now asks nothing. The call after it comes back after the signal, which
  // the context then holds.
  channel.Watch({});
  shell->Changed();
  shell->Settle();
  const int asked = shell->Count("ListWindows");
  ASSERT_TRUE(channel.Windows().has_value());
  while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
  }
  EXPECT_EQ(shell->Count("ListWindows"), asked + 1);
  EXPECT_EQ(calls.size(), 4U);
}

TEST_F(ShellExtensionChannelTest, WindowsThatChangeAllTheTimeAreStillToldAndAskedAfterAtAPace) {
  FakeShell shell(1);
  shell.ChangeAllTheTime();
  std::vector<std::vector<ChannelWindow>> calls;
  channel.Watch([&](const std::vector<ChannelWindow>& windows) { calls.push_back(windows); });
  ASSERT_TRUE(Until([&] { return calls.size() >= 2; })) << "an answer out of date is never told";

  // The shell's main loop and Plovix's are not spent on a question per change.
  using Clock = std::chrono::steady_clock;
  const int asked = shell.Count("ListWindows");
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(1)) g_main_context_iteration(nullptr, FALSE);
  EXPECT_LE(shell.Count("ListWindows") - asked, 20);
  channel.Watch({});
}

}  // namespace
}  // namespace Platform::Linux
