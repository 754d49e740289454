#pragma once

#include <filesystem>

namespace Platform::Posix {

// One running Plovix per user: a lock on a file in the user's runtime folder. The system drops the
// lock when the process ends, however it ends, so a crashed instance never blocks the next start.
class SingleInstance {
 public:
  // Takes the lock in the folder ($XDG_RUNTIME_DIR, else a folder of this user's in /tmp).
  explicit SingleInstance(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another instance holds the lock. A lock that cannot be made at all does not stop
  // the application: it runs, unguarded.
  bool First() const { return mFirst; }

  static std::filesystem::path DefaultFolder();

 private:
  int mFd = -1;
  bool mFirst = true;
};

}  // namespace Platform::Posix
