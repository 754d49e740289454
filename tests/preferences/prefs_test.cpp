/*
 * Drives Prefs, a JSON preference file held in memory, against real POSIX files in a temporary
 * folder and against fake files that record each replacement and can be made to fail. Load reads
 * the .pref file in the application's folder. Set and operator[] change only memory. Save writes
 * the whole store as indented JSON by replacing the file. The tests fix what happens to broken
 * files (kept as .bad copies), to leftovers of a cut-short save, to links and permissions, and to
 * hand edits made between a load and a save, which Save merges before writing. Only an IOError or
 * FileTooLargeError turns Save into false; any other exception reaches the caller.
 */
#include "preferences/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

#include "fakes/fake_data_folder.h"
#include "fakes/fake_files.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/posix/posix_files.h"
#include "preferences/preference_not_found_exception.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"

namespace PreferencesModule {
namespace {

namespace fs = std::filesystem;
using Support::ReadFile;
using Support::WriteFile;

// The store's file lives at config/Plovix/Plovix.pref under a fresh temporary folder. GivenFile
// writes it byte for byte, without the store's formatting.
class PrefsTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return temporary.Path() / "config" / "Plovix"; }
  fs::path File() const { return Folder() / "Plovix.pref"; }
  fs::path BadFile() const { return Folder() / "Plovix.pref.bad"; }

  // The folders are created here because a test may write the file before any Load has made them.
  void GivenFile(std::string_view content) {
    fs::create_directories(Folder());
    WriteFile(File(), content);
  }

  Support::TemporaryFolder temporary;
  Fakes::FakeDataFolder dataFolder{temporary.Path() / "config"};
  Platform::Posix::PosixFiles files;
  Prefs store{"Plovix", dataFolder, files};
};

// Without a Load, Save returns false and creates nothing, not even the config folder.
TEST_F(PrefsTest, NewStoreSavesNothingAndHoldsNoKey) {
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(fs::exists(temporary.Path() / "config"));
  EXPECT_THROW(store.Get("HideDesktopIcons"), PreferenceNotFoundException);
}

// The key is quoted inside a fixed sentence; the next test checks that Get raises with the same
// text.
TEST(PreferenceNotFoundExceptionTest, MessageNamesTheKey) {
  EXPECT_STREQ(PreferenceNotFoundException("AppLaunchAtLogin").what(),
               "Preference value 'AppLaunchAtLogin' does not exist.");
}

TEST_F(PrefsTest, GetOfMissingKeyRaisesWithItsName) {
  // Load returns false when no file exists, yet the store stays usable afterwards.
  ASSERT_FALSE(store.Load());
  try {
    store.Get("AppLaunchAtLogin");
    FAIL() << "no exception";
  } catch (const PreferenceNotFoundException& e) {
    EXPECT_STREQ(e.what(), "Preference value 'AppLaunchAtLogin' does not exist.");
  }
}

// Load creates the folders even though it returns false; the file itself first appears at Save.
TEST_F(PrefsTest, FirstLoadCreatesTheFoldersAndTheSaveCreatesTheFile) {
  EXPECT_FALSE(store.Load());
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_FALSE(fs::exists(File()));

  store["HideDesktopIcons"] = false;
  EXPECT_TRUE(store.Save());
  // The saved format: one member per line, two spaces of indent per level, no space after the
  // colon, and a trailing newline.
  EXPECT_EQ(ReadFile(File()), "{\n  \"HideDesktopIcons\":false\n}\n");
}

// After a Load, an empty store still saves, writing the braces on two lines.
TEST_F(PrefsTest, SaveOfEmptyStoreWritesAnEmptyObject) {
  store.Load();
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(File()), "{\n}\n");
}

// The file keeps its old text after Set and changes only when Save runs.
TEST_F(PrefsTest, SetChangesMemoryOnlyUntilSave) {
  GivenFile(R"({"HideDesktopIcons":true})");
  ASSERT_TRUE(store.Load());
  store.Set("HideDesktopIcons", false);
  EXPECT_EQ(store.Get("HideDesktopIcons"), false);
  EXPECT_EQ(ReadFile(File()), R"({"HideDesktopIcons":true})");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(File()), "{\n  \"HideDesktopIcons\":false\n}\n");
}

// Keys compare with exact letter case, so the lowercase spelling is a different, missing key.
TEST_F(PrefsTest, KeysMatchWithLetterCase) {
  GivenFile(R"({"HideDesktopIcons":true})");
  ASSERT_TRUE(store.Load());
  EXPECT_THROW(store.Get("hidedesktopicons"), PreferenceNotFoundException);
  EXPECT_EQ(store.Get("HideDesktopIcons"), true);
}

// Members the store does not use survive in their original order, with nested objects, arrays and
// escapes intact. New keys go at the end, and empty objects and arrays stay on one line.
TEST_F(PrefsTest, UnknownMembersSurviveLoadAndSaveInTheirPlace) {
  GivenFile(R"({"Zoom":{"level":2,"names":["a","b"],"empty":{}},
                "HideDesktopIcons":true,"Note":"say \"hi\"\n","List":[]})");
  ASSERT_TRUE(store.Load());
  store["HideDesktopIcons"] = false;
  store["AppLaunchAtLogin"] = true;
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(File()),
            "{\n"
            "  \"Zoom\":{\n"
            "    \"level\":2,\n"
            "    \"names\":[\n"
            "      \"a\",\n"
            "      \"b\"\n"
            "    ],\n"
            "    \"empty\":{}\n"
            "  },\n"
            "  \"HideDesktopIcons\":false,\n"
            "  \"Note\":\"say \\\"hi\\\"\\n\",\n"
            "  \"List\":[],\n"
            "  \"AppLaunchAtLogin\":true\n"
            "}\n");
}

// loads is what Load must return for this content, and keptAsBad says whether the text must end up
// in the .bad copy.
struct BrokenFileCase {
  const char* name;
  std::string content;
  bool loads;
  bool keptAsBad;
};

void PrintTo(const BrokenFileCase& test, std::ostream* out) {
  *out << test.name;
}

class BrokenFileTest : public PrefsTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(BrokenFileTest, LoadSaysWhetherItLoadedAndNothingIsLost) {
  const BrokenFileCase& c = GetParam();
  GivenFile(c.content);
  // Setting Before ahead of the Load shows what a Load does to values already held in memory.
  store.Set("Before", 1);

  EXPECT_EQ(store.Load(), c.loads);
  // A file that does not load leaves the store as it was; one that loads replaces it.
  EXPECT_EQ(store.Get("Before"), 1);

  store.Set("After", 2);
  ASSERT_TRUE(store.Save());
  // Whatever the file held, the saved file has just the two keys set in memory, in the order they
  // were set.
  EXPECT_EQ(ReadFile(File()), "{\n  \"Before\":1,\n  \"After\":2\n}\n");
  // The .bad copy is checked after Save. Empty and white-space files load as no options and leave
  // no copy.
  if (c.keptAsBad) {
    EXPECT_EQ(ReadFile(BadFile()), c.content);
  } else {
    EXPECT_FALSE(fs::exists(BadFile()));
  }
}

// Only the empty and white-space files load. A truncated object, a top-level array or number,
// invalid UTF-8, text after the object and nesting 100000 deep are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{"Empty", "", true, false},
        BrokenFileCase{"OnlyWhiteSpace", " \n\t\r\n ", true, false},
        BrokenFileCase{"TruncatedObject", "{\n  \"HideDesktopIcons\":fal", false, true},
        BrokenFileCase{"TopLevelArray", "[true, false]", false, true},
        BrokenFileCase{"TopLevelNumber", "42", false, true},
        BrokenFileCase{"InvalidUtf8", "{\"Note\":\"\xff\xfe\"}", false, true},
        BrokenFileCase{"TrailingGarbage", "{} x", false, true},
        BrokenFileCase{"NestedHundredThousandDeep",
                       "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", false,
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// substr(1, 126) keeps 63 opening and 63 closing brackets, so the list is 64 levels deep counting
// the top object. The brackets inside the Text string do not count toward depth.
TEST_F(PrefsTest, NestingAsDeepAsAFileReasonablyGoesLoadsAndSaves) {
  const std::string nested = std::string(64, '[') + std::string(64, ']');
  GivenFile("{\"List\":" + nested.substr(1, 126) + ",\"Text\":\"[[[{{{\"}");
  ASSERT_TRUE(store.Load());
  EXPECT_TRUE(store.Save());
}

// Load keeps each value as parsed; turning it into a boolean is left to the option reader.
TEST_F(PrefsTest, NonBooleanValuesLoadAsTheyAre) {
  GivenFile(R"({"HideDesktopIcons":"no","DisableNotifications":0,"HideActiveApps":null})");
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.Get("HideDesktopIcons"), "no");
  EXPECT_EQ(store.Get("DisableNotifications"), 0);
  EXPECT_TRUE(store.Get("HideActiveApps").is_null());
  EXPECT_THROW(store.Get("AppLaunchAtLogin"), PreferenceNotFoundException);
}

// An existing .bad file is not overwritten: the new copy takes the .1 suffix, and only one copy is
// made for each broken load.
TEST_F(PrefsTest, ABrokenFileIsKeptOnceBesideAnOlderBadCopy) {
  GivenFile("{oops");
  WriteFile(BadFile(), "older mistake");
  ASSERT_FALSE(store.Load());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(BadFile()), "older mistake");
  EXPECT_EQ(ReadFile(Folder() / "Plovix.pref.bad.1"), "{oops");

  // Later saves leave the kept copies alone.
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(Folder() / "Plovix.pref.bad.2"));
}

// A folder where the file should be makes Load throw IOError instead of returning false. Save then
// returns false and leaves the folder in place.
TEST_F(PrefsTest, AFolderInPlaceOfTheFileCannotBeLoadedNorReplaced) {
  fs::create_directories(File() / "inside");
  EXPECT_THROW(store.Load(), Platform::IOError);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(fs::is_directory(File() / "inside"));
}

// Two saves in a row must leave only the .pref file in the folder.
TEST_F(PrefsTest, SaveLeavesNoTemporaryFileBehind) {
  store.Load();
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.Save());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Plovix.pref"});
}

// Only the dot-prefixed leftover of a cut-short save is removed. The .old name, other files and
// the .bad copy must survive, so a plain name-prefix match would not pass this test.
TEST_F(PrefsTest, LoadRemovesWhatACutShortSaveLeftAndNothingElse) {
  GivenFile(R"({"HideActiveApps":true})");
  WriteFile(Folder() / ".Plovix.pref.k3Xz9Q", "{\"HideAc");
  WriteFile(Folder() / ".Plovix.pref.old", "mine");
  WriteFile(Folder() / "notes.txt", "mine too");
  WriteFile(BadFile(), "{kept");
  ASSERT_TRUE(store.Load());
  EXPECT_FALSE(fs::exists(Folder() / ".Plovix.pref.k3Xz9Q"));
  EXPECT_TRUE(fs::exists(Folder() / ".Plovix.pref.old"));
  EXPECT_TRUE(fs::exists(Folder() / "notes.txt"));
  EXPECT_TRUE(fs::exists(BadFile()));
}

// Saving through a symbolic link writes the link's target, keeps the link, and keeps the target's
// mode (owner read-write, group read).
TEST_F(PrefsTest, SaveKeepsTheFilesPermissionsAndALinkedFileLinked) {
  const fs::path elsewhere = temporary.Path() / "dotfiles" / "plovix.json";
  fs::create_directories(elsewhere.parent_path());
  WriteFile(elsewhere, R"({"HideActiveApps":true})");
  fs::permissions(elsewhere,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_directories(Folder());
  fs::create_symlink(elsewhere, File());

  ASSERT_TRUE(store.Load());
  store["HideActiveApps"] = false;
  ASSERT_TRUE(store.Save());

  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadFile(elsewhere), "{\n  \"HideActiveApps\":false\n}\n");
  EXPECT_EQ(fs::status(elsewhere).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A file the store creates itself gets owner read and write only.
TEST_F(PrefsTest, NewFileIsPrivateToTheUser) {
  store.Load();
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(fs::status(File()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The file is edited by hand while Plovix runs, between its load and a save.
struct HandEditCase {
  const char* name;
  // Plovix's own changes after the load.
  std::function<void(Prefs&)> plovix;
  // Whether Plovix saves its changes before the hand edit.
  bool savedBeforeTheEdit;
  // Changes the file on disk after the load and after any first save.
  std::function<void(const fs::path& file)> edit;
  // The save, whether it took the edit, the store's HideDesktopIcons, the file and its kept copy.
  std::string expected;
};

void PrintTo(const HandEditCase& c, std::ostream* out) {
  *out << c.name;
}

// Folds the outcome of one Save into one string, so each case compares a single expected text.
class HandEditTest : public PrefsTest, public ::testing::WithParamInterface<HandEditCase> {
 protected:
  std::string Seen() {
    // Save runs first because TookHandEdits and the store contents read below describe that save.
    std::string seen = store.Save() ? "saved" : "not saved";
    seen += store.TookHandEdits() ? ", took the edit" : ", kept its own";
    try {
      seen += ", HideDesktopIcons=" + store.Get("HideDesktopIcons").dump();
    } catch (const PreferenceNotFoundException&) {
      seen += ", no HideDesktopIcons";
    }
    // is_regular_file makes a folder in the file's place read as none.
    seen += " | file: " + (fs::is_regular_file(File()) ? ReadFile(File()) : "none");
    seen += " | bad: " + (fs::exists(BadFile()) ? ReadFile(BadFile()) : "none");
    return seen;
  }
};

// The file starts with two true options and is loaded, so each edit is measured against that
// loaded text.
TEST_P(HandEditTest, NothingTheUserWroteIsLost) {
  const HandEditCase& c = GetParam();
  GivenFile(R"({"HideDesktopIcons":true,"HideActiveApps":true})");
  ASSERT_TRUE(store.Load());
  c.plovix(store);
  if (c.savedBeforeTheEdit) {
    ASSERT_TRUE(store.Save());
  }
  c.edit(File());
  EXPECT_EQ(Seen(), c.expected);
}

void NoChange(Prefs& /*store*/) {}
void NoEdit(const fs::path& /*file*/) {}
void PlovixHidesNoIcons(Prefs& store) {
  store.Set("HideDesktopIcons", false);
}
// text is captured by value, so the returned lambda stays valid after the argument is gone.
auto EditTo(std::string text) {
  return [text](const fs::path& file) { WriteFile(file, text); };
}

// An edit that still parses as an object is taken. An option the store changed keeps the store's
// value, and every other member follows the file. Text that does not parse is kept as .bad and the
// store writes its own values. A deleted file is rewritten from memory.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandEditTest,
    ::testing::Values(
        HandEditCase{
            "NoEditWritesThePlovixStore", PlovixHidesNoIcons, false, NoEdit,
            "saved, kept its own, HideDesktopIcons=false | file: "
            "{\n  \"HideDesktopIcons\":false,\n  \"HideActiveApps\":true\n}\n | bad: none"},
        HandEditCase{
            "OptionChanged", NoChange, false,
            EditTo(R"({"HideDesktopIcons":false,"HideActiveApps":true})"),
            "saved, took the edit, HideDesktopIcons=false | file: "
            "{\n  \"HideDesktopIcons\":false,\n  \"HideActiveApps\":true\n}\n | bad: none"},
        HandEditCase{
            "UnknownMemberAdded", NoChange, false,
            EditTo(R"({"Zoom":{"level":2},"HideDesktopIcons":true,"HideActiveApps":true})"),
            "saved, took the edit, HideDesktopIcons=true | file: {\n  \"Zoom\":{\n"
            "    \"level\":2\n  },\n  \"HideDesktopIcons\":true,\n"
            "  \"HideActiveApps\":true\n}\n | bad: none"},
        HandEditCase{"MemberRemoved", NoChange, false, EditTo(R"({"HideActiveApps":true})"),
                     "saved, took the edit, no HideDesktopIcons | file: "
                     "{\n  \"HideActiveApps\":true\n}\n | bad: none"},
        // What the settings window showed last wins for the option Plovix changed; the file
        // wins for the others.
        HandEditCase{"BothChangedAfterTheLoadPlovixWins", PlovixHidesNoIcons, false,
                     EditTo(R"({"HideDesktopIcons":"yes","HideActiveApps":false,"Mine":1})"),
                     "saved, took the edit, HideDesktopIcons=false | file: "
                     "{\n  \"HideDesktopIcons\":false,\n  \"HideActiveApps\":false,\n"
                     "  \"Mine\":1\n}\n | bad: none"},
        HandEditCase{"OptionPlovixChangedAndRemovedByHandComesBack", PlovixHidesNoIcons, false,
                     EditTo(R"({"HideActiveApps":false})"),
                     "saved, took the edit, HideDesktopIcons=false | file: "
                     "{\n  \"HideActiveApps\":false,\n  \"HideDesktopIcons\":false\n}\n"
                     " | bad: none"},
        HandEditCase{"EditedAfterPlovixSavedItsChangeTheFileWins", PlovixHidesNoIcons, true,
                     EditTo(R"({"HideDesktopIcons":true,"HideActiveApps":true})"),
                     "saved, took the edit, HideDesktopIcons=true | file: "
                     "{\n  \"HideDesktopIcons\":true,\n  \"HideActiveApps\":true\n}\n | bad: none"},
        HandEditCase{"Typo", PlovixHidesNoIcons, false,
                     EditTo(R"({"HideDesktopIcons":true,"HideActiveApps":fasle})"),
                     "saved, kept its own, HideDesktopIcons=false | file: "
                     "{\n  \"HideDesktopIcons\":false,\n  \"HideActiveApps\":true\n}\n"
                     R"( | bad: {"HideDesktopIcons":true,"HideActiveApps":fasle})"},
        HandEditCase{"NotAnObject", NoChange, false, EditTo("[true]"),
                     "saved, kept its own, HideDesktopIcons=true | file: "
                     "{\n  \"HideDesktopIcons\":true,\n  \"HideActiveApps\":true\n}\n"
                     " | bad: [true]"},
        HandEditCase{"TextAfterANulByte", NoChange, false, EditTo(std::string("{\"A\":1}\0x", 9)),
                     "saved, kept its own, HideDesktopIcons=true | file: "
                     "{\n  \"HideDesktopIcons\":true,\n  \"HideActiveApps\":true\n}\n"
                     " | bad: " +
                         std::string("{\"A\":1}\0x", 9)},
        // Emptied: like an empty file at the load, it holds no options.
        HandEditCase{"Emptied", PlovixHidesNoIcons, false, EditTo(""),
                     "saved, took the edit, HideDesktopIcons=false | file: "
                     "{\n  \"HideDesktopIcons\":false\n}\n | bad: none"},
        HandEditCase{
            "Deleted", PlovixHidesNoIcons, false, [](const fs::path& file) { fs::remove(file); },
            "saved, kept its own, HideDesktopIcons=false | file: "
            "{\n  \"HideDesktopIcons\":false,\n  \"HideActiveApps\":true\n}\n | bad: none"},
        HandEditCase{"GrownTooLarge", NoChange, false,
                     EditTo("{\"A\":\"" + std::string(Prefs::kMaxFileSize, 'x') + "\"}"),
                     "saved, kept its own, HideDesktopIcons=true | file: "
                     "{\n  \"HideDesktopIcons\":true,\n  \"HideActiveApps\":true\n}\n"
                     " | bad: {\"A\":\"" +
                         std::string(Prefs::kMaxFileSize, 'x') + "\"}"},
        HandEditCase{"ReplacedByAFolder", PlovixHidesNoIcons, false,
                     [](const fs::path& file) {
                       // The file is removed so a folder can take its name; the save then fails
                       // and writes no .bad copy.
                       fs::remove(file);
                       fs::create_directory(file);
                     },
                     "not saved, kept its own, HideDesktopIcons=false | file: none | bad: none"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that appears after a Load that found none counts as a hand edit. Its values beat
// SetDefault values, a value given by Set still wins (DisableNotifications false), and a default
// the file lacks (HideActiveApps) is not written.
TEST_F(PrefsTest, AFileWrittenByHandWhereThereWasNoneWinsOverTheDefaults) {
  ASSERT_FALSE(store.Load());
  store.SetDefault("HideDesktopIcons", true);
  store.SetDefault("HideActiveApps", true);
  store.Set("DisableNotifications", false);
  WriteFile(File(), R"({"HideDesktopIcons":false,"DisableNotifications":true})");

  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(store.TookHandEdits());
  EXPECT_EQ(ReadFile(File()),
            "{\n  \"HideDesktopIcons\":false,\n  \"DisableNotifications\":false\n}\n");
}

// After a failed load, a newer valid file is taken and merged. The broken text stays in the single
// .bad copy, and no .1 copy is made.
TEST_F(PrefsTest, AHandEditOfAFileThatDidNotLoadIsTakenAndTheBrokenTextStillKept) {
  GivenFile("{oops");
  ASSERT_FALSE(store.Load());
  store.Set("HideActiveApps", false);
  WriteFile(File(), R"({"HideDesktopIcons":false})");

  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(File()), "{\n  \"HideDesktopIcons\":false,\n  \"HideActiveApps\":false\n}\n");
  EXPECT_EQ(ReadFile(BadFile()), "{oops");
  EXPECT_FALSE(fs::exists(Folder() / "Plovix.pref.bad.1"));
}

// TookHandEdits describes only the latest Save. Once a taken edit is written, the next save finds
// its own text and takes nothing.
TEST_F(PrefsTest, ASaveAfterATakenEditTakesNothingMore) {
  GivenFile(R"({"HideActiveApps":true})");
  ASSERT_TRUE(store.Load());
  WriteFile(File(), R"({"HideActiveApps":false})");
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.TookHandEdits());

  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.TookHandEdits());
  EXPECT_EQ(ReadFile(File()), "{\n  \"HideActiveApps\":false\n}\n");
}

// With fake files, each Save replaces only the .pref file, once per save, and creates no other
// file.
TEST(PrefsHandEditFakeTest, ASaveWithoutAnEditWritesOnlyTheFile) {
  Fakes::FakeDataFolder dataFolder("/home/user/.config");
  Fakes::FakeFiles files;
  const fs::path file = "/home/user/.config/Plovix/Plovix.pref";
  files.files[file] = R"({"HideActiveApps":true})";
  Prefs store("Plovix", dataFolder, files);
  ASSERT_TRUE(store.Load());
  store["HideActiveApps"] = false;

  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(files.replaced, (std::vector<fs::path>{file, file}));
  EXPECT_EQ(files.files,
            (std::map<fs::path, std::string>{{file, "{\n  \"HideActiveApps\":false\n}\n"}}));
}

// The failing save already copies the broken edit to .bad before its write of the .pref file
// fails. The next save does not copy it again and only writes the file, which explains the order
// in replaced.
TEST(PrefsHandEditFakeTest, AnEditKeptAsideBeforeAFailedWriteIsKeptOnceAndTheNextSaveWrites) {
  Fakes::FakeDataFolder dataFolder("/home/user/.config");
  Fakes::FakeFiles files;
  const fs::path file = "/home/user/.config/Plovix/Plovix.pref";
  const fs::path bad = "/home/user/.config/Plovix/Plovix.pref.bad";
  files.files[file] = R"({"HideActiveApps":true})";
  Prefs store("Plovix", dataFolder, files);
  ASSERT_TRUE(store.Load());
  store["HideActiveApps"] = false;
  files.files[file] = "{typo";

  files.failingPaths.insert(file);
  EXPECT_FALSE(store.Save());
  // The failed write leaves the broken text in place.
  EXPECT_EQ(files.files[file], "{typo");
  files.failingPaths.clear();
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(files.replaced, (std::vector<fs::path>{bad, file}));
  EXPECT_EQ(files.files[bad], "{typo");
  EXPECT_EQ(files.files[file], "{\n  \"HideActiveApps\":false\n}\n");
}

// A merged edit stays in memory after a failed write, so Mine is still there for the next save to
// write.
TEST(PrefsHandEditFakeTest, AnEditTakenBeforeAFailedWriteIsWrittenByTheNextSave) {
  Fakes::FakeDataFolder dataFolder("/home/user/.config");
  Fakes::FakeFiles files;
  const fs::path file = "/home/user/.config/Plovix/Plovix.pref";
  files.files[file] = R"({"HideActiveApps":true})";
  Prefs store("Plovix", dataFolder, files);
  ASSERT_TRUE(store.Load());
  store["HideActiveApps"] = false;
  files.files[file] = R"({"HideActiveApps":true,"Mine":1})";

  files.failingPaths.insert(file);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.TookHandEdits());
  EXPECT_EQ(store.Get("Mine"), 1);
  files.failingPaths.clear();
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(files.files[file], "{\n  \"HideActiveApps\":false,\n  \"Mine\":1\n}\n");
}

// When the .bad copy cannot be written, the save fails before the .pref file is replaced, so the
// broken text is not lost.
TEST(PrefsWriteFailureTest, WhenTheBadCopyCannotBeWrittenTheBrokenFileStays) {
  Fakes::FakeDataFolder dataFolder("/home/user/.config");
  Fakes::FakeFiles files;
  const fs::path file = "/home/user/.config/Plovix/Plovix.pref";
  files.files[file] = "{broken";
  files.failingPaths.insert("/home/user/.config/Plovix/Plovix.pref.bad");
  Prefs store("Plovix", dataFolder, files);

  ASSERT_FALSE(store.Load());
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(files.files[file], "{broken");
  EXPECT_TRUE(files.replaced.empty());
}

// A failed write changes neither memory nor the file, and the next save writes the same values.
TEST(PrefsWriteFailureTest, AFailedWriteKeepsTheValuesInMemory) {
  Fakes::FakeDataFolder dataFolder("/home/user/.config");
  Fakes::FakeFiles files;
  const fs::path file = "/home/user/.config/Plovix/Plovix.pref";
  files.files[file] = R"({"HideActiveApps":true})";
  Prefs store("Plovix", dataFolder, files);
  ASSERT_TRUE(store.Load());

  store["HideActiveApps"] = false;
  files.failingPaths.insert(file);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.Get("HideActiveApps"), false);
  EXPECT_EQ(files.files[file], R"({"HideActiveApps":true})");

  files.failingPaths.clear();
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(files.files[file], "{\n  \"HideActiveApps\":false\n}\n");
}

// Files whose replacement fails with something other than an I/O error: a fault of the program or
// of the machine, which a save must not pass off as a file that could not be written.
class FilesFailingWith : public Fakes::FakeFiles {
 public:
  // Every Replace runs the given failure and ignores its arguments, so the file never changes.
  explicit FilesFailingWith(std::function<void()> fail) : mFail(std::move(fail)) {}
  void Replace(const fs::path& /*path*/, std::string_view /*content*/, Links /*links*/) override {
    mFail();
  }

 private:
  std::function<void()> mFail;
};

struct SaveFailureCase {
  const char* name;
  std::function<void()> fail;
  std::string expected;
};

void PrintTo(const SaveFailureCase& test, std::ostream* out) {
  *out << test.name;
}

// Turns the Save result, or any exception that escapes it, into text. bad_alloc is caught first
// because its what() text differs between implementations.
std::string SaveOutcome(Prefs& store) {
  try {
    return store.Save() ? "saved" : "not saved";
  } catch (const std::bad_alloc&) {
    return "bad_alloc passed on";
  } catch (const std::exception& e) {
    return std::string(e.what()) + " passed on";
  }
}

class PrefsSaveFailureTest : public ::testing::TestWithParam<SaveFailureCase> {};

// IOError and FileTooLargeError make Save return false. A runtime_error, a logic_error and
// bad_alloc pass through Save. The file is untouched in every case.
TEST_P(PrefsSaveFailureTest, OnlyAnIOErrorBecomesFalseAnythingElseReachesTheCaller) {
  Fakes::FakeDataFolder dataFolder("/home/user/.config");
  FilesFailingWith files(GetParam().fail);
  const fs::path file = "/home/user/.config/Plovix/Plovix.pref";
  files.files[file] = R"({"HideActiveApps":true})";
  Prefs store("Plovix", dataFolder, files);
  ASSERT_TRUE(store.Load());
  store["HideActiveApps"] = false;

  EXPECT_EQ(SaveOutcome(store), GetParam().expected);
  EXPECT_EQ(files.files[file], R"({"HideActiveApps":true})");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PrefsSaveFailureTest,
    ::testing::Values(
        SaveFailureCase{"IOError", [] { throw Platform::IOError("disk full"); }, "not saved"},
        SaveFailureCase{"FileTooLarge", [] { throw Platform::FileTooLargeError("too large"); },
                        "not saved"},
        SaveFailureCase{"OtherRuntimeError", [] { throw std::runtime_error("not an I/O error"); },
                        "not an I/O error passed on"},
        SaveFailureCase{"LogicError", [] { throw std::logic_error("a fault"); },
                        "a fault passed on"},
        SaveFailureCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "bad_alloc passed on"}),
    [](const auto& info) { return std::string(info.param.name); });

// Permission checks do not apply to root, so these run as an unprivileged user.
enum class Denied { ReadOnlyFolder, ReadOnlyFile, UnreadableFile };

// Sets up one denial on a real file, then loads and saves. Permissions are restored before
// reading, so the result can be inspected whatever the store did.
std::string LoadAndSaveWhen(Denied denied) {
  Support::TemporaryFolder temporary;
  const fs::path folder = temporary.Path() / "Plovix";
  const fs::path file = folder / "Plovix.pref";
  fs::create_directories(folder);
  WriteFile(file, R"({"HideDesktopIcons":true})");
  switch (denied) {
    case Denied::ReadOnlyFolder:
      // Without write permission on the folder, no new file can be created in it.
      fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
      break;
    case Denied::ReadOnlyFile:
      fs::permissions(file, fs::perms::owner_read);
      break;
    case Denied::UnreadableFile:
      // No permissions at all, so even reading the file fails.
      fs::permissions(file, fs::perms::none);
      break;
  }

  Fakes::FakeDataFolder dataFolder(temporary.Path());
  Platform::Posix::PosixFiles files;
  Prefs store("Plovix", dataFolder, files);
  std::string seen;
  try {
    // An IOError from Load is recorded as text instead of failing the test.
    seen += store.Load() ? "loaded" : "not loaded";
  } catch (const Platform::IOError&) {
    seen += "load failed";
  }
  store["HideDesktopIcons"] = false;
  seen += store.Save() ? ", saved" : ", not saved";
  // Makes the file readable again, since it may be read-only or unreadable at this point.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  seen += ", file: " + ReadFile(file);
  const fs::path aside = folder / "Plovix.pref.bad";
  if (fs::exists(aside)) {
    fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write);
    seen += ", set aside: " + ReadFile(aside);
  }
  return seen;
}

// In both read-only cases the load succeeds, the save returns false, the old text stays and no
// .bad copy appears.
TEST(PrefsPermissionsTest, ASaveThatIsDeniedReturnsFalseAndLeavesTheOldFile) {
  EXPECT_EQ(Support::RunUnprivileged([] { return LoadAndSaveWhen(Denied::ReadOnlyFolder); }),
            R"(loaded, not saved, file: {"HideDesktopIcons":true})");
  EXPECT_EQ(Support::RunUnprivileged([] { return LoadAndSaveWhen(Denied::ReadOnlyFile); }),
            R"(loaded, not saved, file: {"HideDesktopIcons":true})");
}

// An unreadable file makes Load throw. The save then moves its text to .bad and writes a fresh
// file in its place.
TEST(PrefsPermissionsTest, AnUnreadableFileFailsTheLoadAndIsMovedAsideBeforeTheSave) {
  EXPECT_EQ(Support::RunUnprivileged([] { return LoadAndSaveWhen(Denied::UnreadableFile); }),
            "load failed, saved, file: {\n  \"HideDesktopIcons\":false\n}\n, "
            R"(set aside: {"HideDesktopIcons":true})");
}

}  // namespace
}  // namespace PreferencesModule
