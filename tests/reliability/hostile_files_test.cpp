// Hostile things at the paths Plovix reads and replaces: it never waits on them, never reads them
// without bound, and never changes anything that is not its own regular file. Every case runs in a
// child process with a time limit, so a hang fails the case instead of the test run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>

#include "fakes/fake_data_folder.h"
#include "platform/files.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/posix/posix_files.h"
#include "preferences/prefs.h"
#include "support/describe_folder.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Support::WriteFile;

constexpr std::chrono::seconds kLimit{20};

// The folders of one case: the application's own and one for the user's files elsewhere.
struct Place {
  fs::path root;
  fs::path Folder() const { return root / "Plovix"; }
  fs::path File() const { return Folder() / "Plovix.pref"; }
  fs::path Elsewhere() const { return root / "elsewhere"; }
};

void MakeFifo(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

// A character device of the test's own with the numbers of /dev/zero (1, 5): endless zeros,
// without touching the machine's own node.
void MakeZeroDevice(const fs::path& path) {
  if (::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) != 0) {
    throw std::runtime_error("mknod failed");
  }
}

void MakeSparseFile(const fs::path& path, off_t size) {
  WriteFile(path, "");
  if (::truncate(path.c_str(), size) != 0) throw std::runtime_error("truncate failed");
}

enum class Needs { Nothing, Root };

struct HostileCase {
  const char* name;
  std::function<void(const Place&)> arrange;
  // What Load and Save said, then what the two folders hold afterwards.
  std::string expected;
  Needs needs = Needs::Nothing;
  Support::ChildUser user = Support::ChildUser::Same;
};

void PrintTo(const HostileCase& test, std::ostream* out) {
  *out << test.name;
}

std::string LoadOutcome(PreferencesModule::Prefs& store) {
  try {
    return store.Load() ? "loaded" : "not loaded";
  } catch (const Platform::NotAFileError&) {
    return "not a file";
  } catch (const Platform::FileTooLargeError&) {
    return "too large";
  } catch (const Platform::IOError&) {
    return "unreadable";
  }
}

std::string RunPreferencesCase(const HostileCase& c) {
  ::umask(022);
  Support::TemporaryFolder temporary;
  const Place place{temporary.Path()};
  fs::create_directories(place.Folder());
  fs::create_directories(place.Elsewhere());
  c.arrange(place);

  Fakes::FakeDataFolder dataFolder(place.root);
  Platform::Posix::PosixFiles files;
  PreferencesModule::Prefs store("Plovix", dataFolder, files);
  std::string seen = LoadOutcome(store);
  store.Set("Saved", true);
  seen += store.Save() ? ", saved" : ", not saved";
  seen += " | Plovix: " + Support::DescribeFolder(place.Folder());
  seen += " | elsewhere: " + Support::DescribeFolder(place.Elsewhere());
  return seen;
}

const char kSaved[] = "file 0600 {\\n  \"Saved\":true\\n}\\n";

// A new file is private to the user; a replaced one keeps its permissions.
std::string Saved() {
  return kSaved;
}

std::string SavedOver() {
  return std::string(kSaved).replace(5, 4, "0644");
}

class HostilePreferencesTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePreferencesTest, NeverHangsNeverGrowsAndChangesOnlyItsOwnFile) {
  const HostileCase& c = GetParam();
  if (c.needs == Needs::Root && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  EXPECT_EQ(Support::RunInChild([&c] { return RunPreferencesCase(c); }, c.user, kLimit),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePreferencesTest,
    ::testing::Values(
        HostileCase{"Fifo", [](const Place& p) { MakeFifo(p.File()); },
                    "not a file, not saved | Plovix: Plovix.pref: fifo | elsewhere: "},
        HostileCase{"LinkToFifo",
                    [](const Place& p) {
                      MakeFifo(p.Elsewhere() / "pipe");
                      fs::create_symlink(p.Elsewhere() / "pipe", p.File());
                    },
                    "not a file, not saved | Plovix: Plovix.pref: link to fifo | elsewhere: "
                    "pipe: fifo"},
        HostileCase{"LinkToZeroDevice",
                    [](const Place& p) {
                      MakeZeroDevice(p.Elsewhere() / "zero");
                      fs::create_symlink(p.Elsewhere() / "zero", p.File());
                    },
                    "not a file, not saved | Plovix: Plovix.pref: link to char device | "
                    "elsewhere: zero: char device",
                    Needs::Root},
        HostileCase{
            "DeviceNode", [](const Place& p) { MakeZeroDevice(p.File()); },
            "not a file, not saved | Plovix: Plovix.pref: char device | elsewhere: ", Needs::Root},
        HostileCase{"Folder", [](const Place& p) { fs::create_directories(p.File() / "inside"); },
                    "not a file, not saved | Plovix: Plovix.pref: folder | elsewhere: "},
        HostileCase{"DanglingLink",
                    [](const Place& p) { fs::create_symlink(p.Elsewhere() / "gone", p.File()); },
                    "not a file, not saved | Plovix: Plovix.pref: link to nothing | elsewhere: "},
        HostileCase{"LinkToARegularFileKeepsWorking",
                    [](const Place& p) {
                      WriteFile(p.Elsewhere() / "plovix.json", R"({"A":1})");
                      fs::create_symlink(p.Elsewhere() / "plovix.json", p.File());
                    },
                    "loaded, saved | Plovix: Plovix.pref: link to file 0644 "
                    "{\\n  \"A\":1,\\n  \"Saved\":true\\n}\\n | elsewhere: plovix.json: file 0644 "
                    "{\\n  \"A\":1,\\n  \"Saved\":true\\n}\\n"},
        HostileCase{"OversizedSparseFile",
                    [](const Place& p) { MakeSparseFile(p.File(), off_t{1} << 30); },
                    "too large, saved | Plovix: Plovix.pref: " + Saved() +
                        "; Plovix.pref.bad: file 0644 of 1073741824 bytes | elsewhere: "},
        HostileCase{"JustOverTheLimit",
                    [](const Place& p) {
                      WriteFile(p.File(),
                                "{\"A\":\"" +
                                    std::string(PreferencesModule::Prefs::kMaxFileSize, 'x') +
                                    "\"}");
                    },
                    "too large, saved | Plovix: Plovix.pref: " + Saved() +
                        "; Plovix.pref.bad: file 0644 of 262152 bytes | elsewhere: "},
        // A file of exactly the limit is read; one byte more is set aside.
        HostileCase{"ExactlyTheLimit",
                    [](const Place& p) {
                      std::string text = R"({"A":1})";
                      text.resize(PreferencesModule::Prefs::kMaxFileSize, ' ');
                      WriteFile(p.File(), text);
                    },
                    "loaded, saved | Plovix: Plovix.pref: file 0644 "
                    "{\\n  \"A\":1,\\n  \"Saved\":true\\n}\\n | elsewhere: "},
        HostileCase{"OneByteOverTheLimit",
                    [](const Place& p) {
                      std::string text = R"({"A":1})";
                      text.resize(PreferencesModule::Prefs::kMaxFileSize + 1, ' ');
                      WriteFile(p.File(), text);
                    },
                    "too large, saved | Plovix: Plovix.pref: " + Saved() +
                        "; Plovix.pref.bad: file 0644 of 262145 bytes | elsewhere: "},
        HostileCase{"WriteOnlyFile",
                    [](const Place& p) {
                      WriteFile(p.File(), R"({"Mine":true})");
                      fs::permissions(p.File(), fs::perms::owner_write);
                    },
                    "unreadable, saved | Plovix: Plovix.pref: " + Saved() +
                        "; Plovix.pref.bad: file 0200 {\"Mine\":true} | elsewhere: ",
                    Needs::Nothing, Support::ChildUser::Unprivileged},
        HostileCase{
            "TextAfterANulByte",
            [](const Place& p) { WriteFile(p.File(), std::string("{\"A\":true}\0{\"B\":1}", 18)); },
            "not loaded, saved | Plovix: Plovix.pref: " + SavedOver() +
                "; Plovix.pref.bad: file 0600 {\"A\":true}\\0{\"B\":1} | elsewhere: "},
        HostileCase{"OlderBadCopyIsKept",
                    [](const Place& p) {
                      WriteFile(p.File(), "{new mistake");
                      WriteFile(p.Folder() / "Plovix.pref.bad", "{old mistake");
                    },
                    "not loaded, saved | Plovix: Plovix.pref: " + SavedOver() +
                        "; Plovix.pref.bad: file 0644 {old mistake; Plovix.pref.bad.1: file 0600 "
                        "{new mistake | elsewhere: "},
        HostileCase{"BadCopyNameIsALink",
                    [](const Place& p) {
                      WriteFile(p.File(), "{mistake");
                      WriteFile(p.Elsewhere() / "notes", "my notes");
                      fs::create_symlink(p.Elsewhere() / "notes", p.Folder() / "Plovix.pref.bad");
                    },
                    "not loaded, saved | Plovix: Plovix.pref: " + SavedOver() +
                        "; Plovix.pref.bad: link to file 0644 my notes; Plovix.pref.bad.1: file "
                        "0600 {mistake | elsewhere: notes: file 0644 my notes"},
        HostileCase{"OnlyTheNewestBadCopiesAreKept",
                    [](const Place& p) {
                      WriteFile(p.File(), "{5");
                      WriteFile(p.Folder() / "Plovix.pref.bad", "{0");
                      for (int i = 1; i < 5; ++i) {
                        WriteFile(p.Folder() / ("Plovix.pref.bad." + std::to_string(i)),
                                  "{" + std::to_string(i));
                      }
                    },
                    "not loaded, saved | Plovix: Plovix.pref: " + SavedOver() +
                        "; Plovix.pref.bad: file 0644 {1; Plovix.pref.bad.1: file 0644 {2; "
                        "Plovix.pref.bad.2: file 0644 {3; Plovix.pref.bad.3: file 0644 {4; "
                        "Plovix.pref.bad.4: file 0600 {5 | elsewhere: "}),
    [](const auto& info) { return std::string(info.param.name); });

// The autostart entry: listing, reading and removing entries never waits on or reads what is not
// a desktop entry, and writing Plovix's entry never writes through a link.
std::string RunAutostartCase(const HostileCase& c) {
  ::umask(022);
  Support::TemporaryFolder temporary;
  const Place place{temporary.Path()};
  const fs::path autostartFolder = place.root / "autostart";
  fs::create_directories(autostartFolder);
  fs::create_directories(place.Elsewhere());
  c.arrange(place);

  Fakes::FakeDataFolder config(place.root);
  Platform::Posix::PosixFiles files;
  Platform::Linux::XdgAutostart autostart(config, files);
  std::string seen = "resolved:";
  const auto items = autostart.Snapshot();
  for (const auto& item : items.value()) {
    const auto program = autostart.Resolve(item);
    seen += " " + fs::path(item.id).filename().string() + "=" +
            (program ? program->string() : std::string("?"));
  }
  try {
    autostart.InsertLast("Launch Plovix", "/opt/plovix");
    seen += ", inserted";
  } catch (const Platform::IOError&) {
    seen += ", not inserted";
  }
  seen += " | autostart: " + Support::DescribeFolder(autostartFolder);
  seen += " | elsewhere: " + Support::DescribeFolder(place.Elsewhere());
  return seen;
}

const char kEntry[] =
    "file 0600 [Desktop Entry]\\nType=Application\\nName=Launch Plovix\\nExec=/opt/plovix\\n"
    "Terminal=false\\nX-GNOME-Autostart-enabled=true\\n";

std::string Entry() {
  return kEntry;
}

class HostileAutostartTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileAutostartTest, NeverHangsNeverGrowsAndChangesOnlyItsOwnEntry) {
  const HostileCase& c = GetParam();
  if (c.needs == Needs::Root && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  EXPECT_EQ(Support::RunInChild([&c] { return RunAutostartCase(c); }, c.user, kLimit), c.expected);
}

fs::path Autostart(const Place& p, const char* name) {
  return p.root / "autostart" / name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileAutostartTest,
    ::testing::Values(
        HostileCase{"FifoEntry", [](const Place& p) { MakeFifo(Autostart(p, "plovix.desktop")); },
                    "resolved: plovix.desktop=?, not inserted | autostart: plovix.desktop: fifo | "
                    "elsewhere: "},
        HostileCase{"LinkToFifoEntry",
                    [](const Place& p) {
                      MakeFifo(p.Elsewhere() / "pipe");
                      fs::create_symlink(p.Elsewhere() / "pipe", Autostart(p, "other.desktop"));
                    },
                    "resolved: other.desktop=?, inserted | autostart: other.desktop: link to fifo; "
                    "plovix.desktop: " +
                        Entry() + " | elsewhere: pipe: fifo"},
        HostileCase{"DeviceEntry",
                    [](const Place& p) { MakeZeroDevice(Autostart(p, "zero.desktop")); },
                    "resolved: zero.desktop=?, inserted | autostart: plovix.desktop: " + Entry() +
                        "; zero.desktop: char device | elsewhere: ",
                    Needs::Root},
        HostileCase{
            "FolderEntry",
            [](const Place& p) { fs::create_directories(Autostart(p, "plovix.desktop")); },
            "resolved: plovix.desktop=?, not inserted | autostart: plovix.desktop: folder | "
            "elsewhere: "},
        HostileCase{
            "OversizedEntry",
            [](const Place& p) { MakeSparseFile(Autostart(p, "huge.desktop"), off_t{1} << 30); },
            "resolved: huge.desktop=?, inserted | autostart: huge.desktop: file 0644 of "
            "1073741824 bytes; plovix.desktop: " +
                Entry() + " | elsewhere: "},
        HostileCase{"EntryLinkedToTheUsersNotes",
                    [](const Place& p) {
                      WriteFile(p.Elsewhere() / "notes", "my notes");
                      fs::create_symlink(p.Elsewhere() / "notes", Autostart(p, "plovix.desktop"));
                    },
                    "resolved: plovix.desktop=?, inserted | autostart: plovix.desktop: " + Entry() +
                        " | elsewhere: notes: file 0644 my notes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
