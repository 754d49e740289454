#include "platform/posix/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Platform::Posix {
namespace {

// A folder that only this user can change: otherwise another user could hold or fake the lock.
bool IsPrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The lock file, opened without following a link nor waiting on a FIFO; -1 when the folder
// cannot hold one (read-only, something else at the name).
int OpenLockFile(const std::filesystem::path& folder) {
  const int fd = ::open((folder / "plovix.lock").c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::vector<std::filesystem::path> SingleInstance::DefaultFolders() {
  std::vector<std::filesystem::path> folders;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    folders.emplace_back(runtime);
  }
  const char* temporary = std::getenv("TMPDIR");
  const std::filesystem::path base = temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
  folders.push_back(base / ("plovix-" + std::to_string(::getuid())));
  return folders;
}

// Every start takes the lock in each folder it can: one started without $XDG_RUNTIME_DIR still
// meets the lock in the temporary folder of one started with it. The folders are always tried in
// the same order, so two starts at the same moment never both give way.
SingleInstance::SingleInstance(const std::vector<std::filesystem::path>& folders) {
  for (const auto& folder : folders) {
    if (!IsPrivateFolder(folder)) continue;
    const int fd = OpenLockFile(folder);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      mFds.push_back(fd);
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      Unlock();
      mResult = Result::AnotherRuns;
      return;
    }
  }
  if (!mFds.empty()) mResult = Result::First;
}

void SingleInstance::Unlock() {
  for (const int fd : mFds) ::close(fd);
  mFds.clear();
}

SingleInstance::~SingleInstance() {
  Unlock();
}

}  // namespace Platform::Posix
