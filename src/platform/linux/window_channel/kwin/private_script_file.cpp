#include "platform/linux/window_channel/kwin/private_script_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace Platform::Linux {
namespace {

// The user's runtime folder as the environment says it now (GLib keeps the first it read), or
// GLib's private stand-in for it.
std::string RuntimeFolder() {
  const gchar* runtime = g_getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && runtime[0] == '/' ? runtime : g_get_user_runtime_dir();
}

// The folder, made where it is missing; one that another user could enter or replace is refused.
std::optional<std::string> PrivateFolder() {
  const std::string folder = RuntimeFolder() + "/plovix";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return std::nullopt;
  const bool private_ = S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
                        (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
  if (!private_) return std::nullopt;
  return folder;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t now = ::write(fd, text.data() + written, text.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return false;
    written += static_cast<std::size_t>(now);
  }
  return true;
}

}  // namespace

std::optional<PrivateScriptFile> PrivateScriptFile::Write(const std::string& text) {
  const std::optional<std::string> folder = PrivateFolder();
  if (!folder) return std::nullopt;
  std::string path = *folder + "/kwin-XXXXXX.js";
  // mkstemps makes the file 0600 and never opens one that is there already.
  const int fd = ::mkstemps(path.data(), 3);
  if (fd < 0) return std::nullopt;
  const bool written = WriteAll(fd, text);
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return PrivateScriptFile(std::move(path));
}

PrivateScriptFile::PrivateScriptFile(PrivateScriptFile&& other) noexcept
    : mPath(std::exchange(other.mPath, std::string())) {}

PrivateScriptFile& PrivateScriptFile::operator=(PrivateScriptFile&& other) noexcept {
  if (this != &other) {
    if (!mPath.empty()) ::unlink(mPath.c_str());
    mPath = std::exchange(other.mPath, std::string());
  }
  return *this;
}

PrivateScriptFile::~PrivateScriptFile() {
  if (!mPath.empty()) ::unlink(mPath.c_str());
}

}  // namespace Platform::Linux
