// Hide Active Apps through a window channel (as on Wayland): which windows are minimised and
// journaled, what is shown again after a switch off or a kill, and the journal of a desktop part
// that is gone.

#include "platform/linux/window_channel/channel_other_windows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/presentation_windows.h"
#include "linux/fake_dbus_service.h"
#include "linux/fake_window_channel.h"
#include "linux/session_environment.h"
#include "linux/test_journal.h"
#include "platform/linux/presentation/linux_script_engine.h"

namespace Platform::Linux {
namespace {

using Ids = std::vector<std::string>;

ChannelWindow Window(std::string id, std::string appId, bool fullScreen = false,
                     bool minimised = false, std::uint32_t pid = 4242) {
  ChannelWindow window;
  window.id = std::move(id);
  window.facts.instance = appId;
  window.facts.className = std::move(appId);
  window.facts.fullScreen = fullScreen;
  window.minimised = minimised;
  window.pid = pid;
  return window;
}

// What the desktop part's owner looks like on the bus: a connection that owns its name.
std::unique_ptr<Support::FakeDBusService> Owner(const std::string& name) {
  Support::TheSession();
  return std::make_unique<Support::FakeDBusService>(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"), name, "/test",
      R"(<node><interface name="test.Plovix"><method name="Nothing"/></interface></node>)",
      [](const std::string&, GVariant*) -> GVariant* { return nullptr; });
}

// A change that records what is asked of it, standing in for the X11 or KWin one.
struct RecordingChange : DesktopChange {
  explicit RecordingChange(std::vector<std::string>& calls) : calls(calls) {}
  void Apply() override { calls.push_back("apply"); }
  void Restore() override { calls.push_back("restore"); }
  std::vector<std::string>& calls;
};

class ChannelOtherWindowsTest : public ::testing::Test {
 protected:
  ChannelOtherWindowsTest() : owner(Owner(channel.Service().data())) {
    channel.windows = {
        Window("1", "org.gnome.TextEditor"),
        Window("2", "firefox-esr"),
        Window("3", "org.gnome.Evince", true),            // a presentation: left
        Window("4", "libreoffice-impress"),               // the editor: left
        Window("5", "org.gnome.Nautilus", false, true),   // minimised by the user
        Window("6", "plovix", false, false, ::getpid()),  // Plovix's own
    };
  }

  std::unique_ptr<ChannelOtherWindows> Change(Support::TestJournal& journal) {
    return std::make_unique<ChannelOtherWindows>(journal.journal, journal.log, bus,
                                                 std::vector<WindowChannel*>{&channel}, JudgeWindow,
                                                 std::make_unique<RecordingChange>(fallbackCalls));
  }
  bool Minimised(const std::string& id) { return channel.Find(id)->minimised; }

  Support::FakeWindowChannel channel;
  std::unique_ptr<Support::FakeDBusService> owner;
  SessionBus bus;
  std::vector<std::string> fallbackCalls;
};

TEST_F(ChannelOtherWindowsTest, MinimisesTheOtherShownWindowsAndShowsExactlyThoseAgain) {
  Support::TestJournal journal;
  auto change = Change(journal);
  change->Apply();
  EXPECT_EQ(channel.minimiseAsked, std::vector<Ids>{(Ids{"1", "2"})});
  const nlohmann::json* entry = journal.journal.Find("test windows");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ((*entry)["windows"].size(), 2U);

  // Meanwhile the user shows one of them and minimises another window.
  channel.Find("2")->minimised = false;
  channel.Find("4")->minimised = true;
  change->Restore();
  EXPECT_FALSE(Minimised("1"));
  EXPECT_FALSE(Minimised("2"));
  EXPECT_TRUE(Minimised("4"));
  EXPECT_TRUE(Minimised("5"));
  EXPECT_EQ(journal.journal.Find("test windows"), nullptr);
  EXPECT_EQ(fallbackCalls, std::vector<std::string>{"restore"});
}

// A channel's list may be a moment old (KWin's last report): windows that the switch minimised and
// that the list does not show minimised yet are shown again all the same.
TEST_F(ChannelOtherWindowsTest, WindowsTheListDoesNotShowMinimisedYetAreShownAgain) {
  Support::TestJournal journal;
  auto change = Change(journal);
  change->Apply();
  struct StaleList : Support::FakeWindowChannel {
    std::optional<std::vector<ChannelWindow>> Windows() override {
      auto windows = FakeWindowChannel::Windows();
      for (ChannelWindow& window : *windows) window.minimised = false;
      return windows;
    }
  };
  StaleList stale;
  stale.windows = channel.windows;
  ChannelOtherWindows later(journal.journal, journal.log, bus, {&stale}, JudgeWindow, nullptr);
  later.Restore();
  EXPECT_FALSE(stale.Find("1")->minimised);
  EXPECT_FALSE(stale.Find("2")->minimised);
  EXPECT_TRUE(stale.Find("5")->minimised);
}

// A kill while presenting: the next start shows again what is still minimised, of the same
// application under the same id, and nothing else.
TEST_F(ChannelOtherWindowsTest, AfterAKillTheNextStartShowsOnlyItsWindowsStillMinimised) {
  Support::TestJournal journal;
  Change(journal)->Apply();
  channel.windows.push_back(Window("7", "org.gnome.Calculator", false, true));
  // Window 2 went, and another application's window got its id.
  *channel.Find("2") = Window("2", "org.gnome.Calculator", false, true);

  Fakes::FakeDebugLog nextLog;
  RestoreJournal next(journal.files, journal.File(), nextLog);
  LinuxScriptEngine engine(nullptr, next, nextLog, JudgeWindow, {&channel});
  engine.RestoreLeftovers();
  EXPECT_EQ(channel.unminimiseAsked, std::vector<Ids>{Ids{"1"}});
  EXPECT_TRUE(Minimised("2"));
  EXPECT_TRUE(Minimised("7"));
  EXPECT_EQ(next.Size(), 0U);
}

// The desktop part restarted (or the journal is of another session): its ids name other windows.
TEST_F(ChannelOtherWindowsTest, AJournalOfADesktopPartThatIsGoneIsDroppedWithALogLine) {
  Support::TestJournal journal;
  auto change = Change(journal);
  change->Apply();
  owner.reset();
  owner = Owner(channel.Service().data());
  change->Restore();
  EXPECT_TRUE(channel.unminimiseAsked.empty());
  EXPECT_TRUE(Minimised("1"));
  EXPECT_EQ(journal.journal.Find("test windows"), nullptr);
  EXPECT_EQ(journal.log.lines.back(),
            "Dropped the windows minimised through test that ran then: it is gone.");
}

TEST_F(ChannelOtherWindowsTest, AChannelThatDoesNotAnswerKeepsTheJournalForLater) {
  Support::TestJournal journal;
  auto change = Change(journal);
  change->Apply();
  channel.answers = false;
  change->Restore();
  EXPECT_NE(journal.journal.Find("test windows"), nullptr);
  channel.answers = true;
  change->Restore();
  EXPECT_EQ(channel.unminimiseAsked, std::vector<Ids>{(Ids{"1", "2"})});
}

// No channel ready (the extension waits for a new login, KWin's script cannot be loaded): the
// change without a channel does the work, and is undone as always.
TEST_F(ChannelOtherWindowsTest, WithoutAReadyChannelTheOtherChangeDoesTheWork) {
  Support::TestJournal journal;
  channel.ready = false;
  auto change = Change(journal);
  change->Apply();
  change->Restore();
  EXPECT_TRUE(channel.minimiseAsked.empty());
  EXPECT_EQ(fallbackCalls, (std::vector<std::string>{"apply", "restore"}));
}

TEST_F(ChannelOtherWindowsTest, AtMostTheMostWindowsAreMinimisedAndTheRestIsLogged) {
  channel.windows.clear();
  for (std::size_t i = 0; i < WindowChannel::kMaxWindows + 5; ++i) {
    channel.windows.push_back(Window(std::to_string(i), "app"));
  }
  Support::TestJournal journal;
  Change(journal)->Apply();
  ASSERT_EQ(channel.minimiseAsked.size(), 1U);
  EXPECT_EQ(channel.minimiseAsked[0].size(), WindowChannel::kMaxWindows);
  EXPECT_EQ(journal.log.lines.back(), "Left 5 windows as they are: 2000 are minimised at most.");
}

struct EntryCase {
  const char* name;
  nlohmann::json entry;
  bool accepted;
};

void PrintTo(const EntryCase& entry, std::ostream* out) {
  *out << entry.name;
}

class ChannelJournalEntryTest : public ::testing::TestWithParam<EntryCase> {};

// What the journal file may hold for a channel: only entries as the change writes them.
TEST_P(ChannelJournalEntryTest, OnlyEntriesAsTheChangeWritesThemAreAccepted) {
  Support::FakeWindowChannel channel;
  Support::TestJournal journal;
  SessionBus bus;
  ChannelOtherWindows change(journal.journal, journal.log, bus, {&channel}, JudgeWindow, nullptr);
  EXPECT_EQ(change.Accepts("test windows", GetParam().entry), GetParam().accepted);
}

const nlohmann::json kWindow = {{"id", "{5f0c}"}, {"application", "firefox-esr"}};

INSTANTIATE_TEST_SUITE_P(
    Entries, ChannelJournalEntryTest,
    ::testing::Values(
        EntryCase{"AsWritten", {{"peer", "abc :1.5"}, {"windows", {kWindow}}}, true},
        EntryCase{"NoWindows", {{"peer", "abc :1.5"}, {"windows", nlohmann::json::array()}}, true},
        EntryCase{"NoPeer", {{"windows", {kWindow}}}, false},
        EntryCase{"AnotherMember",
                  {{"peer", "abc :1.5"}, {"windows", {kWindow}}, {"run", "rm -rf"}},
                  false},
        EntryCase{"PeerNotText", {{"peer", 5}, {"windows", {kWindow}}}, false},
        EntryCase{"PeerTooLong", {{"peer", std::string(600, 'a')}, {"windows", {kWindow}}}, false},
        EntryCase{"WindowsNotAList", {{"peer", "abc :1.5"}, {"windows", kWindow}}, false},
        EntryCase{"IdNotText",
                  {{"peer", "abc :1.5"}, {"windows", {{{"id", 7}, {"application", "a"}}}}},
                  false},
        EntryCase{"IdTooLong",
                  {{"peer", "abc :1.5"},
                   {"windows", {{{"id", std::string(200, '1')}, {"application", "a"}}}}},
                  false},
        EntryCase{"WindowWithoutApplication",
                  {{"peer", "abc :1.5"}, {"windows", {{{"id", "1"}}}}},
                  false},
        EntryCase{"NotAnObject", nlohmann::json::array(), false}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Platform::Linux
