#include "platform/posix/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Platform::Posix {

std::filesystem::path SingleInstance::DefaultFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    return runtime;
  }
  return std::filesystem::path("/tmp") / ("plovix-" + std::to_string(::getuid()));
}

SingleInstance::SingleInstance(const std::filesystem::path& folder) {
  // A folder of the user's own, so that no other user can hold or fake the lock.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return;
  }
  mFd = ::open((folder / "plovix.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (mFd < 0) return;
  if (::flock(mFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) mFirst = false;
}

SingleInstance::~SingleInstance() {
  if (mFd >= 0) ::close(mFd);
}

}  // namespace Platform::Posix
