// Restore journals that Plovix never wrote, at the start against the real components: whatever is
// at the journal's path, the start ends, nothing but what presentation mode itself sets is
// written back, the right thing is set aside and presentation mode works afterwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "linux/presentation_settings.h"
#include "linux/session_environment.h"
#include "linux/test_journal.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;

const Support::LinuxSession& Session() {
  return Support::TheSession();
}

// Repeated("[", 3) gives "[[["; the reserve avoids regrowing for the 20000-fold texts.
std::string Repeated(const std::string& text, std::size_t count) {
  std::string result;
  result.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) result += text;
  return result;
}

// Wraps the entries text verbatim, so a case can make the result malformed; Journal("\"a\":1")
// gives {"entries":{"a":1}}.
std::string Journal(const std::string& entries) {
  return "{\"entries\":{" + entries + "}}";
}

// Each id keeps its quotes, so it can be spliced in as a JSON key and searched for in the journal
// file as written.
constexpr const char* kBannersId = "\"gsettings org.gnome.desktop.notifications show-banners\"";
constexpr const char* kIconsId = "\"xfconf xfce4-desktop /desktop-icons/style\"";

// What is left at the journal's path by the start, beside what was put there.
enum class Aside {
  Nothing,     // no journal.bad
  TheText,     // journal.bad holds what was written
  TheLink,     // journal.bad is the link, and the file it leads to is as it was
  TheSpecial,  // journal.bad is what stood at the path (a FIFO, a folder)
};

// One case: its name becomes the test's suffix and is what PrintTo shows.
struct HostileJournal {
  const char* name;
  // Puts the journal in place; the folder is the home of the user's own files.
  std::function<void(const fs::path& journal, const fs::path& home)> make;
  // The desktop as the start finds it, after the usual start state.
  std::function<void()> desktop;
  // The settings expected right after the start, and again after presentation mode has been
  // switched on and off.
  std::string afterStart;
  Aside aside;
  std::string logged;  // part of the first line logged; empty for nothing logged
};

// GoogleTest prints a parameter through this, so failures show the case's name rather than the
// bytes of its function members.
void PrintTo(const HostileJournal& journal, std::ostream* out) {
  *out << journal.name;
}

// The journal's folder may not exist yet, so it is made first.
void WriteJournal(const fs::path& journal, const std::string& text) {
  fs::create_directories(journal.parent_path());
  Support::WriteFile(journal, text);
}

std::function<void(const fs::path&, const fs::path&)> Text(std::string text) {
  return [text](const fs::path& journal, const fs::path&) { WriteJournal(journal, text); };
}

// A link from the journal's path to a file of the user's with the content.
std::function<void(const fs::path&, const fs::path&)> LinkTo(std::string content) {
  // The link's target is absolute, and the TheLink check expects notes.txt to be the only entry
  // left in home.
  return [content](const fs::path& journal, const fs::path& home) {
    Support::WriteFile(home / "notes.txt", content);
    fs::create_directories(journal.parent_path());
    fs::create_symlink(home / "notes.txt", journal);
  };
}

// Writes a dconf key directly, so the desktop holds what a case's journal says presentation mode
// set.
void Presenting(const char* path, const char* value) {
  Session().Output({"dconf", "write", path, value});
}

const std::string kStart = Support::kSettingsAtStart;
// The settings expected where the start leaves banners false, as Presenting set them.
const std::string kBannersFalse =
    "banners false | mate  | extensions ['apps@example.org'] | xfce dnd (failed) | xfce icons 2";

class HostileJournalTest : public ::testing::TestWithParam<HostileJournal> {
 protected:
  // One desktop session serves every case of the suite; its display backs each case's X11 test
  // windows.
  static void SetUpTestSuite() { sDesktop = std::make_unique<Desktop::DesktopSession>(); }
  static void TearDownTestSuite() { sDesktop.reset(); }
  static std::unique_ptr<Desktop::DesktopSession> sDesktop;
};
std::unique_ptr<Desktop::DesktopSession> HostileJournalTest::sDesktop;

TEST_P(HostileJournalTest, TheStartEndsAndChangesNothingButWhatPlovixSets) {
  const HostileJournal& c = GetParam();
  // Reset first so that no case depends on the settings an earlier one left; the case's desktop
  // step then adjusts them.
  Support::ResetPresentationSettings(Session());
  c.desktop();
  Support::TestJournal journal;
  const fs::path home = journal.folder.Path() / "home";
  fs::create_directories(home);
  c.make(journal.File(), home);
  // symlink_status makes this read only a regular file and never follow a link. A link, FIFO,
  // folder or missing path reads as empty, and a FIFO is never opened, since opening it would wait
  // for a writer.
  const auto content = [](const fs::path& file) {
    return fs::is_regular_file(fs::symlink_status(file)) ? Support::ReadFile(file) : std::string();
  };
  // Taken before the start, so the TheText check can compare journal.bad with exactly what was put
  // in place.
  const std::string written = content(journal.File());
  const std::string usersFile = content(home / "notes.txt");
  Support::X11TestWindows windows(sDesktop->Display());
  LinuxScriptEngine engine(windows.Connection(), journal.journal, journal.log);

  // The start runs on a thread of its own, so the test can require it to end within 30 seconds,
  // whatever stands at the path.
  auto start = std::async(std::launch::async, [&engine] { engine.RestoreLeftovers(); });
  ASSERT_EQ(start.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(Support::PresentationSettings(Session()), c.afterStart);
  // An empty logged demands a log with no lines at all. Otherwise only the first line is checked,
  // and only for the fragment.
  if (c.logged.empty()) {
    EXPECT_EQ(journal.log.lines, std::vector<std::string>{});
  } else {
    ASSERT_FALSE(journal.log.lines.empty());
    EXPECT_NE(journal.log.lines[0].find(c.logged), std::string::npos) << journal.log.lines[0];
  }

  // Each check uses symlink_status, so a link left as journal.bad is judged as the link itself,
  // not by what it leads to.
  const fs::path bad = journal.File().string() + ".bad";
  switch (c.aside) {
    case Aside::Nothing:
      EXPECT_FALSE(fs::exists(fs::symlink_status(bad)));
      break;
    case Aside::TheText:
      EXPECT_EQ(content(bad), written);
      break;
    case Aside::TheLink:
      // The user's file stays where it was, as it was: only the link moved aside.
      EXPECT_EQ(fs::read_symlink(bad), home / "notes.txt");
      EXPECT_EQ(content(home / "notes.txt"), usersFile);
      // One entry in home: the start made no file beside the user's.
      EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1);
      break;
    case Aside::TheSpecial:
      EXPECT_TRUE(fs::exists(fs::symlink_status(bad)));
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(bad)));
      break;
  }

  // Presentation mode works afterwards, with a journal of its own at the path.
  engine.Run({PresentationAction::DisableNotifications, true}, "");
  // After switching on, the path must hold a regular file again, whatever the case left there.
  // After switching off it must be gone, and the settings must be back at afterStart.
  engine.Run({PresentationAction::HideDesktopIcons, true}, "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(journal.File())));
  engine.Run({PresentationAction::DisableNotifications, false}, "");
  engine.Run({PresentationAction::HideDesktopIcons, false}, "");
  EXPECT_EQ(Support::PresentationSettings(Session()), c.afterStart);
  EXPECT_FALSE(fs::exists(fs::symlink_status(journal.File())));
  // A file of the user's behind a link is never written nor moved.
  if (!usersFile.empty()) {
    EXPECT_EQ(content(home / "notes.txt"), usersFile);
  }
  // Whatever the journal held, each thing logged is one line of its own.
  for (const auto& line : journal.log.lines) {
    // Each byte is taken as unsigned char, so bytes from 0x80 up, such as the one in NotUtf8,
    // pass. Newline, other control bytes and DEL fail the line.
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](unsigned char c) {
      return c < ' ' || c == 0x7f;
    })) << line;
  }
}

// Each case gives name, make, desktop, afterStart, aside and logged. Journals that do not parse
// (too deeply nested, not UTF-8) are expected to be reported as damaged and set aside as text.
// Well-formed ones with bad entries lose those entries and leave no journal.bad. A file too large,
// a FIFO, a folder or a link to nothing is reported as unreadable. A link whose target reads as a
// valid journal logs nothing and leaves no journal.bad.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileJournalTest,
    ::testing::Values(
        HostileJournal{
            "NestedTwentyThousandDeep",
            Text(Journal("\"x11 windows\":" + Repeated("[", 20000) + Repeated("]", 20000))), [] {},
            kStart, Aside::TheText, "is damaged"},
        HostileJournal{"NestedOneLevelTooDeep",
                       Text(Journal(std::string(kBannersId) + ":[[[[[[[true]]]]]]]")), [] {},
                       kStart, Aside::TheText, "is damaged"},
        HostileJournal{"WindowsAsAText", Text(Journal("\"x11 windows\":\"hello\"")), [] {}, kStart,
                       Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{"AWindowIdAsAText",
                       Text(Journal("\"x11 windows\":{\"windows\":[{\"id\":\"4194305\",\"pid\":0,"
                                    "\"client\":0,\"class\":\"a.a\"}]}")),
                       [] {}, kStart, Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{"AnUnknownKind", Text(Journal("\"shell rm -rf ~\":{\"old\":1,\"set\":2}")),
                       [] {}, kStart, Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{
            "AnXfconfIntegerTurnedIntoAText",
            Text(Journal(std::string(kIconsId) + ":{\"old\":\"'hello'\",\"set\":\"0\"}")),
            [] {
              // The desktop holds icon style 0, while the journal's old value is a quoted text;
              // the entry is expected to be dropped and the style left at 0.
              Session().Output(
                  {"xfconf-query", "-c", "xfce4-desktop", "-p", "/desktop-icons/style", "-s", "0"});
            },
            "banners  | mate  | extensions ['apps@example.org'] | xfce dnd (failed) | "
            "xfce icons 0",
            Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{
            "AValueSetThatPlovixNeverSets",
            Text(Journal(std::string(kBannersId) + ":{\"set\":\"true\",\"user\":\"false\"}")),
            [] { Presenting(Support::kBanners, "true"); },
            "banners true | mate  | extensions ['apps@example.org'] | xfce dnd (failed) "
            "| xfce icons 2",
            Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{
            "AValueBeforeOfAnotherType",
            Text(Journal(std::string(kBannersId) + ":{\"set\":\"false\",\"user\":\"'yes'\"}")),
            [] { Presenting(Support::kBanners, "false"); }, kBannersFalse, Aside::Nothing,
            "Dropped 1 entries"},
        HostileJournal{"AHugeValueBefore",
                       Text(Journal(std::string(kBannersId) + ":{\"set\":\"false\",\"user\":\"" +
                                    std::string(600 * 1024, ' ') + "true\"}")),
                       [] { Presenting(Support::kBanners, "false"); }, kBannersFalse,
                       Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{"AnExtraMember",
                       Text(Journal(std::string(kBannersId) +
                                    ":{\"set\":\"false\",\"user\":\"true\",\"x\":1}")),
                       [] { Presenting(Support::kBanners, "false"); }, kBannersFalse,
                       Aside::Nothing, "Dropped 1 entries"},
        HostileJournal{"ManyEntries", Text(Journal([] {
                         // Builds "e0":0,"e1":0 and so on up to e49999. Every entry must be
                         // dropped and counted in one line.
                         std::string entries;
                         for (int i = 0; i < 50000; ++i) {
                           entries += (i == 0 ? "\"e" : ",\"e") + std::to_string(i) + "\":0";
                         }
                         return entries;
                       }())),
                       [] {}, kStart, Aside::Nothing, "Dropped 50000 entries"},
        HostileJournal{"NotUtf8", Text(Journal("\"x11 windows\":\"caf\xe9\"")), [] {}, kStart,
                       Aside::TheText, "is damaged"},
        HostileJournal{
            "LargerThanItReads",
            Text(Journal(std::string(kBannersId) + ":{\"set\":\"false\",\"user\":null}") +
                 std::string(1024 * 1024, ' ')),
            [] { Presenting(Support::kBanners, "false"); }, kBannersFalse, Aside::TheText,
            "Could not read the restore journal"},
        HostileJournal{"ALinkToAFileOfTheUsers", LinkTo("my notes\n"), [] {}, kStart,
                       Aside::TheLink, "is damaged"},
        HostileJournal{"ALinkToAFileOfTheUsersThatReadsAsAJournal", LinkTo("{\"entries\":{}}"),
                       [] {}, kStart, Aside::Nothing, ""},
        HostileJournal{"ALinkToALargeFileOfTheUsers", LinkTo(std::string(2 * 1024 * 1024, 'x')),
                       [] {}, kStart, Aside::TheLink, "Could not read the restore journal"},
        HostileJournal{"ALinkToNothing",
                       [](const fs::path& journal, const fs::path& home) {
                         // A link to a path that does not exist. symlink_status still sees the
                         // link, so TheSpecial finds it moved aside.
                         fs::create_directories(journal.parent_path());
                         fs::create_symlink(home / "gone", journal);
                       },
                       [] {}, kStart, Aside::TheSpecial, "Could not read the restore journal"},
        HostileJournal{"AFifo",
                       [](const fs::path& journal, const fs::path&) {
                         // ASSERT may stand here because the lambda returns void. Reading the FIFO
                         // would wait for a writer that never comes, so meeting the 30-second
                         // bound shows the start did not wait on it.
                         fs::create_directories(journal.parent_path());
                         ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
                       },
                       [] {}, kStart, Aside::TheSpecial, "Could not read the restore journal"},
        HostileJournal{"AFolder",
                       [](const fs::path& journal, const fs::path&) {
                         // A folder that is not empty, which the start must set aside whole as
                         // journal.bad.
                         fs::create_directories(journal / "inside");
                       },
                       [] {}, kStart, Aside::TheSpecial, "Could not read the restore journal"}),
    [](const auto& info) { return std::string(info.param.name); });

// Notifications first, then desktop icons, in both directions.
void SwitchAll(LinuxScriptEngine& engine, bool on) {
  engine.Run({PresentationAction::DisableNotifications, on}, "");
  engine.Run({PresentationAction::HideDesktopIcons, on}, "");
}

// A link put at the journal's path while presentation mode is on is replaced by the next write;
// the file it leads to is never written.
TEST(HostileJournalPathTest, ALinkPutInPlaceWhilePresentingIsNeverWrittenThrough) {
  Support::ResetPresentationSettings(Session());
  Support::TestJournal journal;
  const fs::path notes = journal.folder.Path() / "notes.txt";
  Support::WriteFile(notes, "my notes\n");
  // The path is emptied first because create_symlink fails where something already stands.
  const auto linkInPlace = [&] {
    fs::remove(journal.File());
    fs::create_symlink(notes, journal.File());
  };
  // Built with a null connection; this test runs only the notification and icon actions.
  LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
  engine.Run({PresentationAction::DisableNotifications, true}, "");
  // The link goes in after the first write, so the next write meets it.
  linkInPlace();
  engine.Run({PresentationAction::HideDesktopIcons, true}, "");
  // A regular file again: the write replaced the link rather than writing through it.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(journal.File())));
  linkInPlace();
  SwitchAll(engine, false);
  // Two more writes later, the user's file still holds what it was given.
  EXPECT_EQ(Support::ReadFile(notes), "my notes\n");
  EXPECT_EQ(Support::PresentationSettings(Session()), kStart);
  EXPECT_FALSE(fs::exists(fs::symlink_status(journal.File())));
}

TEST(HostileJournalPathTest, WhatAKilledWriteLeftBesideTheJournalIsRemovedAtTheStart) {
  Support::TestJournal journal;
  const fs::path folder = journal.File().parent_path();
  fs::create_directories(folder);
  // The first name has the shape of a write's temporary file and holds a cut-off journal; the
  // second does not. Load is expected to remove only the first.
  Support::WriteFile(folder / ".journal.Ab12Cd", "{\"entries\":");
  Support::WriteFile(folder / ".journal.notes", "not a name a write gives");
  // Load on its own, with no engine, does this cleanup.
  journal.journal.Load();
  EXPECT_FALSE(fs::exists(folder / ".journal.Ab12Cd"));
  EXPECT_TRUE(fs::exists(folder / ".journal.notes"));
}

// Holds a process of the test's own session stopped, and lets it go on at the end.
class Stopped {
 public:
  // SIGSTOP cannot be caught, so the process stays stopped until the destructor's SIGCONT. That
  // also runs when an ASSERT leaves the block early.
  explicit Stopped(pid_t pid) : mPid(pid) { ::kill(mPid, SIGSTOP); }
  ~Stopped() { ::kill(mPid, SIGCONT); }
  Stopped(const Stopped&) = delete;
  Stopped& operator=(const Stopped&) = delete;

 private:
  pid_t mPid;
};

// Asks the bus daemon for the process that owns ca.desrt.dconf; a failed call gives 0, which the
// test rejects.
pid_t DconfWriter() {
  const SessionBus bus;
  const GVariantPtr reply = bus.Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                     g_variant_new("(s)", "ca.desrt.dconf"), G_VARIANT_TYPE("(u)"));
  guint32 pid = 0;
  if (reply) g_variant_get(reply.get(), "(u)", &pid);
  return static_cast<pid_t>(pid);
}

// A dconf writer that does not answer holds up neither the start nor a switch (each write would
// wait for it 25 seconds): what it would have to write back stays in the journal, and comes back
// at the next start once it answers again.
TEST(HostileJournalServiceTest, ADconfThatDoesNotAnswerHoldsUpNeitherTheStartNorASwitch) {
  Support::ResetPresentationSettings(Session());
  Support::TestJournal journal;
  {
    // This engine switches on and is destroyed without switching off, leaving entries in the
    // journal as a new start would find them.
    LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
    SwitchAll(engine, true);
  }
  ASSERT_NE(Support::PresentationSettings(Session()), kStart);
  const pid_t dconf = DconfWriter();
  ASSERT_GT(dconf, 0);

  // A fresh RestoreJournal over the same file stands for the next start's.
  RestoreJournal next(journal.files, journal.File(), journal.log);
  LinuxScriptEngine restarted(nullptr, next, journal.log);
  std::future<void> start;
  std::future<void> switchOn;
  {
    // Within this block dconf is stopped. 15 seconds each is less than the 25 a write would wait,
    // so meeting the bound shows neither step waited out a write.
    const Stopped stopped(dconf);
    start = std::async(std::launch::async, [&] { restarted.RestoreLeftovers(); });
    ASSERT_EQ(start.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    switchOn = std::async(std::launch::async, [&] { SwitchAll(restarted, true); });
    ASSERT_EQ(switchOn.wait_for(std::chrono::seconds(15)), std::future_status::ready);
  }
  // The banners entry that could not be written back is still in the journal.
  EXPECT_NE(Support::ReadFile(journal.File()).find(kBannersId), std::string::npos);
  ASSERT_FALSE(journal.log.lines.empty());
  EXPECT_NE(journal.log.lines[0].find("dconf does not answer"), std::string::npos);

  // dconf answers again here, so this start writes the kept entry back and removes the journal.
  RestoreJournal again(journal.files, journal.File(), journal.log);
  LinuxScriptEngine answered(nullptr, again, journal.log);
  answered.RestoreLeftovers();
  EXPECT_EQ(Support::PresentationSettings(Session()), kStart);
  EXPECT_FALSE(fs::exists(journal.File()));
}

}  // namespace
}  // namespace Platform::Linux
