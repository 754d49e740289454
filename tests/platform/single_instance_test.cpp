/*
 * Tests SingleInstance, which tries a list of folders in order for a lock file. It reports whether
 * this process is the first, whether another instance holds the lock, or whether no folder could
 * hold one. Each scenario runs as an unprivileged user, builds a runtime folder and a fallback
 * inside a temporary folder, and returns its outcomes as one text for a single comparison. The
 * lock cases spoil the runtime folder in different ways. They expect a lock file in the fallback
 * every time and in the runtime folder only when that folder is usable. The runtime-folder cases
 * mix starts with and without the runtime folder. They expect the two starts to exclude each other
 * and the lock to be free once the first ends.
 */
#include "platform/posix/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "support/temporary_folder.h"
#include "support/unprivileged.h"

namespace Platform::Posix {
namespace {

namespace fs = std::filesystem;
using Result = SingleInstance::Result;

// Gives each Result a fixed word so that outcomes read as one line; "?" is reached only for a
// value outside the three enumerators.
std::string Name(Result result) {
  switch (result) {
    case Result::First:
      return "first";
    case Result::AnotherRuns:
      return "another runs";
    case Result::Unguarded:
      return "unguarded";
  }
  return "?";
}

// One way of arranging the runtime folder, together with the text TwoStarts should return for it.
struct LockCase {
  const char* name;
  // Makes the runtime folder unusable, or leaves it as it is; returns the runtime folder to use.
  std::function<fs::path(const fs::path& runtime)> arrange;
  std::string expected;
};

// Lets gtest name the case in its output instead of printing the struct's bytes.
void PrintTo(const LockCase& test, std::ostream* out) {
  *out << test.name;
}

// Two starts one after the other, the first still running: what each was told, and where the
// lock is. Runs as an unprivileged user, to whom folder permissions apply.
std::string TwoStarts(const LockCase& c) {
  Support::TemporaryFolder temporary;
  const fs::path runtime = temporary.Path() / "runtime";
  // Copies the temporary folder's attributes, then narrows them to owner only, so the folder is
  // usable until arrange changes it.
  fs::create_directory(runtime, temporary.Path());
  fs::permissions(runtime, fs::perms::owner_all);
  // Only the fallback's parent is created; a lock found in the fallback therefore shows that
  // SingleInstance created the folder itself.
  const fs::path fallback = temporary.Path() / "tmp" / "plovix-1000";
  fs::create_directory(fallback.parent_path());
  // The arranged runtime folder is tried first and the fallback second.
  const std::vector<fs::path> folders{c.arrange(runtime), fallback};

  // Both instances stay alive until the function returns, so the second starts while the first
  // still holds the lock.
  const SingleInstance first(folders);
  const SingleInstance second(folders);
  std::string seen = Name(first.Outcome()) + ", " + Name(second.Outcome());
  const auto isLock = [](const fs::path& folder) {
    // symlink_status does not follow links, so a link, folder or fifo at the lock's name is not
    // counted as a lock file.
    return fs::is_regular_file(fs::symlink_status(folder / "plovix.lock"));
  };
  if (isLock(runtime)) seen += ", lock in runtime";
  if (isLock(fallback)) seen += ", lock in tmp";
  // Restores write access so that the temporary folder can be removed after the read-only case.
  fs::permissions(runtime, fs::perms::owner_all);
  return seen;
}

class SingleInstanceTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(SingleInstanceTest, OneInstanceWhateverIsInTheWay) {
  const LockCase& c = GetParam();
  // RunUnprivileged runs TwoStarts where folder permissions bind and returns its text for
  // comparison.
  EXPECT_EQ(Support::RunUnprivileged([&c] { return TwoStarts(c); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleInstanceTest,
    ::testing::Values(LockCase{"UsableRuntimeFolder", [](const fs::path& r) { return r; },
                               "first, another runs, lock in runtime, lock in tmp"},
                      LockCase{"LockIsAFolder",
                               [](const fs::path& r) {
                                 // A folder already occupies the lock's name, so no lock file can
                                 // be made there.
                                 fs::create_directory(r / "plovix.lock");
                                 return r;
                               },
                               "first, another runs, lock in tmp"},
                      LockCase{"LockIsAFifo",
                               [](const fs::path& r) {
                                 ::mkfifo((r / "plovix.lock").c_str(), 0600);
                                 return r;
                               },
                               "first, another runs, lock in tmp"},
                      LockCase{"LockIsALink",
                               [](const fs::path& r) {
                                 Support::WriteFile(r / "elsewhere", "");
                                 // A symbolic link to an ordinary file occupies the lock's name;
                                 // the expected text shows it is not taken as the lock.
                                 fs::create_symlink(r / "elsewhere", r / "plovix.lock");
                                 return r;
                               },
                               "first, another runs, lock in tmp"},
                      LockCase{"ReadOnlyRuntimeFolder",
                               [](const fs::path& r) {
                                 // Readable and searchable but not writable, so no lock file can
                                 // be created inside.
                                 fs::permissions(r, fs::perms::owner_read | fs::perms::owner_exec);
                                 return r;
                               },
                               "first, another runs, lock in tmp"},
                      LockCase{"RuntimeFolderOfSomeoneElse",
                               [](const fs::path&) { return fs::path("/"); },
                               "first, another runs, lock in tmp"},
                      LockCase{"RuntimeFolderIsALink",
                               [](const fs::path& r) {
                                 // The runtime path given is itself a link to the real folder; the
                                 // expected text shows that no lock ends up behind it.
                                 fs::create_directory_symlink(r, r.parent_path() / "link");
                                 return r.parent_path() / "link";
                               },
                               "first, another runs, lock in tmp"}),
    [](const auto& info) { return std::string(info.param.name); });

// Says which of the two overlapping starts is given the runtime folder.
struct RuntimeFolderCase {
  const char* name;
  bool firstHasRuntime;
  bool secondHasRuntime;
};

void PrintTo(const RuntimeFolderCase& test, std::ostream* out) {
  *out << test.name;
}

// A start with $XDG_RUNTIME_DIR and one without (a login shell, a service, sudo): the second is
// told that the first runs, and when the first has ended, nothing is held for the next.
std::string StartsWithAndWithoutRuntimeFolder(const RuntimeFolderCase& c) {
  Support::TemporaryFolder temporary;
  const fs::path runtime = temporary.Path() / "runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const fs::path fallback = temporary.Path() / "tmp" / "plovix-1000";
  fs::create_directory(fallback.parent_path());
  // With the runtime folder the list is runtime then fallback, and without it the fallback alone,
  // so the fallback is the one folder every start shares.
  const auto folders = [&](bool hasRuntime) {
    return hasRuntime ? std::vector<fs::path>{runtime, fallback} : std::vector<fs::path>{fallback};
  };

  auto first = std::make_unique<SingleInstance>(folders(c.firstHasRuntime));
  const SingleInstance second(folders(c.secondHasRuntime));
  std::string seen = Name(first->Outcome()) + ", " + Name(second.Outcome());
  // Destroying the first releases its lock, so the next start, given both folders, must be told it
  // is first.
  first.reset();
  const SingleInstance next(folders(true));
  return seen + ", then " + Name(next.Outcome());
}

class SingleInstanceRuntimeFolderTest : public ::testing::TestWithParam<RuntimeFolderCase> {};

TEST_P(SingleInstanceRuntimeFolderTest, OneInstanceWhetherOrNotAStartHasARuntimeFolder) {
  const RuntimeFolderCase& c = GetParam();
  EXPECT_EQ(Support::RunUnprivileged([&c] { return StartsWithAndWithoutRuntimeFolder(c); }),
            "first, another runs, then first");
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleInstanceRuntimeFolderTest,
                         ::testing::Values(RuntimeFolderCase{"OnlyTheFirst", true, false},
                                           RuntimeFolderCase{"OnlyTheSecond", false, true},
                                           RuntimeFolderCase{"Both", true, true},
                                           RuntimeFolderCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstanceNoLockTest, WhenNoFolderCanHoldTheLockBothStartUnguarded) {
  EXPECT_EQ(Support::RunUnprivileged([] {
              // The unprivileged user cannot write to / and cannot create a folder under /proc, so
              // both starts run without a lock and neither is told another runs.
              const std::vector<fs::path> folders{"/", "/proc/plovix"};
              const SingleInstance first(folders);
              const SingleInstance second(folders);
              return Name(first.Outcome()) + ", " + Name(second.Outcome());
            }),
            "unguarded, unguarded");
}

}  // namespace
}  // namespace Platform::Posix
