#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
fs::path ResolveLink(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path target = fs::weakly_canonical(path, error);
  return error ? path : target;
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

std::string PosixFiles::Read(const fs::path& path) const {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) Fail("Cannot open", path, errno);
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
  }
  return content;
}

void PosixFiles::Replace(const fs::path& path, std::string_view content) {
  const fs::path target = ResolveLink(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  // New files are private to the user; an existing file keeps its permissions.
  mode_t mode = S_IRUSR | S_IWUSR;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) Fail("Cannot replace", target, EISDIR);
    // A file the user made read-only stays as it is, as an in-place write would leave it.
    if (::access(target.c_str(), W_OK) != 0) Fail("Cannot replace", target, errno);
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    Fail("Cannot look for", target, errno);
  }

  std::string pattern = (folder / TemporaryPrefix(target)).string() + "XXXXXX";
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (file.Get() < 0) Fail("Cannot create a temporary file in", folder, errno);
  TemporaryFile temporary{fs::path(pattern)};

  WriteAll(file.Get(), content, temporary.Path());
  if (::fchmod(file.Get(), mode) != 0)
    Fail("Cannot set the permissions of", temporary.Path(), errno);
  if (::fsync(file.Get()) != 0) Fail("Cannot flush", temporary.Path(), errno);
  if (file.Close() != 0) Fail("Cannot write", temporary.Path(), errno);
  if (::rename(temporary.Path().c_str(), target.c_str()) != 0)
    Fail("Cannot replace", target, errno);
  temporary.Release();

  // Makes the rename itself durable; the new content is in place whatever this reports.
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

void PosixFiles::RemoveLeftovers(const fs::path& path) {
  const fs::path target = ResolveLink(path);
  const std::string prefix = TemporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + kUniqueLength &&
        name.compare(0, prefix.size(), prefix) == 0) {
      ::unlink(it->path().c_str());
    }
  }
}

}  // namespace Platform::Posix
