#pragma once

#include <filesystem>
#include <vector>

namespace Platform::Posix {

// One running Plovix per user: a lock on a file in the user's runtime folder and in a folder of the
// user's own in the temporary folder, in each that can hold one. The system drops the locks when
// the process ends, however it ends, so a crashed instance never blocks the next start.
class SingleInstance {
 public:
  enum class Result {
    First,        // this process holds the lock
    AnotherRuns,  // another instance holds it
    Unguarded,    // no folder could hold a lock: the application runs without one
  };

  // Takes the lock in every folder that can hold it, in their order; another instance runs when
  // any of them is held. A folder that does not exist yet is made, private to the user.
  explicit SingleInstance(const std::vector<std::filesystem::path>& folders);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Result Outcome() const { return mResult; }

  // $XDG_RUNTIME_DIR, then plovix-<uid> in $TMPDIR (else /tmp).
  static std::vector<std::filesystem::path> DefaultFolders();

 private:
  void Unlock();

  std::vector<int> mFds;
  Result mResult = Result::Unguarded;
};

}  // namespace Platform::Posix
