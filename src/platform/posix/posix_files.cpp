#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/io_error.h"

namespace Platform::Posix {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
  throw IOError(what + " " + path.string() + ": " + std::strerror(error));
}

// Closes a descriptor on every way out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : mFd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  int Get() const { return mFd; }
  // Closes now, so that a late write error that close reports is not lost.
  int Close() {
    const int result = ::close(mFd);
    mFd = -1;
    return result;
  }

 private:
  int mFd;
};

void WriteAll(int fd, std::string_view content, const fs::path& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", path, errno);
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
}

// A link is followed, so that a preferences file kept elsewhere and linked into place stays linked.
// A link that leads nowhere is not followed into a new file.
fs::path ResolveLink(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path target = fs::canonical(path, error);
  if (error) throw NotAFileError(path.string() + " is a link to nothing");
  return target;
}

// The temporary file of a Replace is named after its target: ".Plovix.pref.AbC123".
std::string TemporaryPrefix(const fs::path& target) {
  std::string prefix(1, '.');
  prefix.append(target.filename().string());
  prefix.push_back('.');
  return prefix;
}
constexpr std::size_t kUniqueLength = 6;

// Removes the temporary file unless the rename took it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : mPath(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!mPath.empty()) ::unlink(mPath.c_str());
  }
  const fs::path& Path() const { return mPath; }
  void Release() { mPath.clear(); }

 private:
  fs::path mPath;
};

// The kind of what is at a path is told before it is opened, so that a device or a FIFO is never
// opened at all; the opened descriptor is checked again, as the path may change in between.
void RequireRegularFile(const struct stat& info, const fs::path& path) {
  if (!S_ISREG(info.st_mode)) throw NotAFileError(path.string() + " is not a regular file");
}

[[noreturn]] void FailAbsentTarget(const fs::path& path, int error) {
  struct stat link {};
  if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) {
    throw NotAFileError(path.string() + " is a link to nothing");
  }
  Fail("Cannot open", path, error);
}

void FlushFolder(const fs::path& folder) {
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

// Renames without ever replacing what is at the new name.
bool RenameExclusive(const fs::path& from, const fs::path& to) {
#ifdef __APPLE__
  if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0) return true;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
#endif
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without an exclusive rename: a hard link fails on an existing name as well.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

fs::path AsideName(const fs::path& folder, const std::string& base, int index) {
  return folder / (index == 0 ? base : base + "." + std::to_string(index));
}

// Moves the file to "<name>.bad", "<name>.bad.1", ... whichever is free first; when all are taken,
// the oldest ("<name>.bad") is dropped and the others move down one place.
void RenameToFreeAsideName(const fs::path& from, const fs::path& folder, const std::string& name) {
  const std::string base = name + ".bad";
  for (int index = 0; index < PosixFiles::kKeptAside; ++index) {
    const fs::path to = AsideName(folder, base, index);
    if (RenameExclusive(from, to)) return;
    if (errno != EEXIST) Fail("Cannot set aside as", to, errno);
  }
  const fs::path oldest = AsideName(folder, base, 0);
  if (::unlink(oldest.c_str()) != 0) Fail("Cannot remove", oldest, errno);
  for (int index = 1; index < PosixFiles::kKeptAside; ++index) {
    const fs::path to = AsideName(folder, base, index - 1);
    if (!RenameExclusive(AsideName(folder, base, index), to)) Fail("Cannot move", to, errno);
  }
  const fs::path last = AsideName(folder, base, PosixFiles::kKeptAside - 1);
  if (!RenameExclusive(from, last)) Fail("Cannot set aside as", last, errno);
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Writes the content to a new temporary file in the folder, named after the target, flushed to
// the disk and closed. The returned file is removed unless the caller releases it.
std::unique_ptr<TemporaryFile> WriteTemporary(const fs::path& folder, const fs::path& target,
                                              std::string_view content, mode_t mode) {
  std::string pattern = (folder / TemporaryPrefix(target)).string() + "XXXXXX";
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (file.Get() < 0) Fail("Cannot create a temporary file in", folder, errno);
  auto temporary = std::make_unique<TemporaryFile>(fs::path(pattern));
  WriteAll(file.Get(), content, temporary->Path());
  if (::fchmod(file.Get(), mode) != 0)
    Fail("Cannot set the permissions of", temporary->Path(), errno);
  if (::fsync(file.Get()) != 0) Fail("Cannot flush", temporary->Path(), errno);
  if (file.Close() != 0) Fail("Cannot write", temporary->Path(), errno);
  return temporary;
}

}  // namespace

bool PosixFiles::Exists(const fs::path& path) const {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  Fail("Cannot look for", path, errno);
}

void PosixFiles::CreateFolder(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) Fail("Cannot create the folder", path, error.value());
}

std::string PosixFiles::Read(const fs::path& path, std::size_t maxSize) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) FailAbsentTarget(path, errno);
  RequireRegularFile(info, path);

  // Non-blocking, so that a FIFO put in place after the look above cannot hold the open.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) FailAbsentTarget(path, errno);
  if (::fstat(file.Get(), &info) != 0) Fail("Cannot look at", path, errno);
  RequireRegularFile(info, path);
  const auto tooLarge = [&] {
    return FileTooLargeError(path.string() + " is larger than " + std::to_string(maxSize) +
                             " bytes");
  };
  if (static_cast<std::uintmax_t>(info.st_size) > maxSize) throw tooLarge();

  // Read no more than the limit allows, even from a file that grows meanwhile.
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", path, errno);
    }
    if (count == 0) break;
    content.append(buffer, static_cast<size_t>(count));
    if (content.size() > maxSize) throw tooLarge();
  }
  return content;
}

void PosixFiles::Replace(const fs::path& path, std::string_view content, Links links) {
  const fs::path target = links == Links::FollowToFile ? ResolveLink(path) : path;
  const fs::path folder = FolderOf(target);

  // New files are private to the user; an existing file keeps its permissions.
  mode_t mode = S_IRUSR | S_IWUSR;
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0) {
    if (S_ISLNK(existing.st_mode)) {
      // Only a link that is not to be followed is still a link here: it is replaced, its target
      // stays as it is.
    } else {
      RequireRegularFile(existing, target);
      // A file the user made read-only stays as it is, as an in-place write would leave it.
      if (::access(target.c_str(), W_OK) != 0) Fail("Cannot replace", target, errno);
      mode = existing.st_mode & 07777;
    }
  } else if (errno != ENOENT) {
    Fail("Cannot look for", target, errno);
  }

  const auto temporary = WriteTemporary(folder, target, content, mode);
  if (::rename(temporary->Path().c_str(), target.c_str()) != 0)
    Fail("Cannot replace", target, errno);
  temporary->Release();

  // Makes the rename itself durable; the new content is in place whatever this reports.
  FlushFolder(folder);
}

void PosixFiles::KeepAside(const fs::path& path, std::string_view content) {
  const fs::path folder = FolderOf(path);
  const auto temporary = WriteTemporary(folder, path, content, S_IRUSR | S_IWUSR);
  RenameToFreeAsideName(temporary->Path(), folder, path.filename().string());
  temporary->Release();
  FlushFolder(folder);
}

void PosixFiles::MoveAside(const fs::path& path, Links links) {
  const fs::path target = links == Links::FollowToFile ? ResolveLink(path) : path;
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    Fail("Cannot look for", target, errno);
  }
  if (links == Links::FollowToFile) RequireRegularFile(info, target);
  const fs::path folder = FolderOf(target);
  RenameToFreeAsideName(target, folder, target.filename().string());
  FlushFolder(folder);
}

void PosixFiles::Remove(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("Cannot remove", path, errno);
  FlushFolder(FolderOf(path));
}

void PosixFiles::RemoveLeftovers(const fs::path& path, Links links) {
  fs::path target = path;
  try {
    if (links == Links::FollowToFile) target = ResolveLink(path);
  } catch (const NotAFileError&) {
    return;  // a link to nothing was never replaced, so nothing was left beside its target
  }
  const std::string prefix = TemporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + kUniqueLength &&
        name.compare(0, prefix.size(), prefix) == 0) {
      ::unlink(it->path().c_str());
    }
  }
}

}  // namespace Platform::Posix
