/*
 * Tests XdgAutostart, which keeps login items as desktop entry files in an autostart folder. That
 * folder sits under the configuration folder given by a fake data folder rooted in a temporary
 * folder. InsertLast writes an entry file, and Snapshot lists the entry files it finds. Resolve
 * reads an entry back to the program its Exec line starts, and Remove deletes the file. The
 * resolve cases feed hand-written entries to check how the Exec line is found and parsed.
 */
#include "platform/linux/xdg_autostart.h"

#include <gtest/gtest.h>

#include "fakes/fake_data_folder.h"
#include "platform/posix/posix_files.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;
using Support::ReadFile;
using Support::WriteFile;

class XdgAutostartTest : public ::testing::Test {
 protected:
  // The folder the entries are expected in, under the same temporary root the fake is given.
  fs::path Folder() const { return temporary.Path() / "autostart"; }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const auto items = autostart.Snapshot();
    // value() throws if Snapshot returned nullopt, which fails the test rather than reading as an
    // empty list.
    for (const auto& item : items.value()) names.push_back(fs::path(item.id).filename());
    return names;
  }

  Support::TemporaryFolder temporary;
  Fakes::FakeDataFolder config{temporary.Path()};
  Posix::PosixFiles files;
  // Declared last so that config and files exist before autostart is built on them.
  XdgAutostart autostart{config, files};
};

TEST_F(XdgAutostartTest, InsertWritesAnEntryThatStartsTheApplication) {
  // The program path contains a space, so the entry writes it quoted in Exec to keep it one
  // argument.
  autostart.InsertLast("Launch Plovix", "/opt/my apps/plovix");
  EXPECT_EQ(ReadFile(Folder() / "plovix.desktop"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Launch Plovix\n"
            "Exec=\"/opt/my apps/plovix\"\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  const auto items = autostart.Snapshot();
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 1U);
  // Resolve removes the quotes again, giving back the path passed in.
  EXPECT_EQ(autostart.Resolve(items->front()), fs::path("/opt/my apps/plovix"));
}

TEST_F(XdgAutostartTest, ASnapshotOfNoFolderIsEmpty) {
  // The folder was never created, and a missing folder reads as an empty list, not as a failure.
  const auto items = autostart.Snapshot();
  ASSERT_TRUE(items.has_value());
  EXPECT_TRUE(items->empty());
}

TEST_F(XdgAutostartTest, SnapshotListsDesktopEntriesOnlyInNameOrder) {
  fs::create_directories(Folder());
  WriteFile(Folder() / "zeal.desktop", "[Desktop Entry]\nExec=zeal\n");
  WriteFile(Folder() / "notes.txt", "not an entry");
  WriteFile(Folder() / "mail.desktop", "[Desktop Entry]\nExec=/usr/bin/mail %u\n");
  // notes.txt is skipped for lacking the .desktop ending, and entries come in name order, not the
  // order they were written.
  EXPECT_EQ(Names(), (std::vector<std::string>{"mail.desktop", "zeal.desktop"}));
}

struct ResolveCase {
  const char* name;
  std::string entry;
  std::optional<fs::path> program;
};

void PrintTo(const ResolveCase& test, std::ostream* out) {
  *out << test.name;
}

// Deriving from the fixture gives each case a fresh temporary folder and its own autostart.
class XdgAutostartResolveTest : public XdgAutostartTest,
                                public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(XdgAutostartResolveTest, ResolvesTheExecProgramOfTheMainGroup) {
  fs::create_directories(Folder());
  WriteFile(Folder() / "entry.desktop", GetParam().entry);
  // The item id is the entry file's full path, the same form Names reads.
  EXPECT_EQ(autostart.Resolve({(Folder() / "entry.desktop").string()}), GetParam().program);
}

// Only the first word of Exec counts as the program. A key that merely starts with Exec, a missing
// Exec, Exec in any other group, and an unclosed quote all give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgAutostartResolveTest,
    ::testing::Values(
        ResolveCase{"Plain", "[Desktop Entry]\nName=X\nExec=/usr/bin/plovix\n", "/usr/bin/plovix"},
        ResolveCase{"SpacesAroundTheEquals", "[Desktop Entry]\nExec = plovix --x\n", "plovix"},
        ResolveCase{"CarriageReturns", "[Desktop Entry]\r\nExec=/usr/bin/plovix\r\n",
                    "/usr/bin/plovix"},
        ResolveCase{"OtherGroupIgnored",
                    "[Desktop Action New]\nExec=/usr/bin/other\n[Desktop Entry]\nExec=/bin/main\n",
                    "/bin/main"},
        ResolveCase{"LocalisedKeyIsNotExec", "[Desktop Entry]\nExecutable=/bin/x\n", std::nullopt},
        ResolveCase{"NoExec", "[Desktop Entry]\nName=Broken\n", std::nullopt},
        ResolveCase{"NotAnEntry", "\x01\x02 binary junk", std::nullopt},
        ResolveCase{"UnclosedQuote", "[Desktop Entry]\nExec=\"/opt/x\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XdgAutostartTest, AnEntryThatCannotBeReadDoesNotResolve) {
  // Neither the folder nor the file exists, so the read fails and Resolve gives nullopt instead of
  // throwing.
  EXPECT_EQ(autostart.Resolve({(Folder() / "gone.desktop").string()}), std::nullopt);
}

TEST_F(XdgAutostartTest, RemoveDeletesTheEntry) {
  autostart.InsertLast("Launch Plovix", "/usr/bin/plovix");
  // Removes the only listed item, the entry just inserted.
  autostart.Remove(autostart.Snapshot()->front());
  EXPECT_FALSE(fs::exists(Folder() / "plovix.desktop"));
  EXPECT_TRUE(autostart.Snapshot()->empty());
}

}  // namespace
}  // namespace Platform::Linux
