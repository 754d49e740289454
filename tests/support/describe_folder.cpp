/*
 * Builds a one-line, name-ordered description of a folder's entries so tests can compare folder
 * contents as a string. DescribeFolder collects the names into a set to sort them. Describe uses
 * lstat on each entry and follows a link one step with stat. DescribeKind then picks a word by
 * file type. Only regular files are opened, through DescribeFile, which gives the mode bits and
 * either the escaped content or just the size.
 */
#include "support/describe_folder.h"

#include <sys/stat.h>

#include <cstdio>
#include <set>

#include "support/temporary_folder.h"

namespace Support {
namespace {

namespace fs = std::filesystem;

// A file with more bytes than this is reported by its size instead of its content.
constexpr std::uintmax_t kLongest = 200;

std::string Escaped(const std::string& text) {
  std::string out;
  // Iterating as unsigned char keeps bytes above 0x7f positive, so byte 0xe9 becomes "\xe9"
  // instead of a negative value.
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\0') {
      out += "\\0";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string DescribeFile(const fs::path& path, const struct stat& info) {
  char mode[8];
  // Keeps the permission and setuid, setgid and sticky bits and drops the type bits; st_mode
  // 0100644 prints "0644".
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  std::string what = std::string("file ") + mode + " ";
  if (static_cast<std::uintmax_t>(info.st_size) > kLongest) {
    return what + "of " + std::to_string(info.st_size) + " bytes";
  }
  // Owner read is added only for the read and then the original bits are restored, so the folder
  // is left as the test made it.
  const bool unreadable = (info.st_mode & S_IRUSR) == 0;
  if (unreadable) ::chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR);
  what += Escaped(ReadFile(path));
  if (unreadable) ::chmod(path.c_str(), info.st_mode & 07777);
  return what;
}

std::string DescribeKind(const fs::path& path, const struct stat& info) {
  if (S_ISREG(info.st_mode)) return DescribeFile(path, info);
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISCHR(info.st_mode)) return "char device";
  if (S_ISBLK(info.st_mode)) return "block device";
  if (S_ISSOCK(info.st_mode)) return "socket";
  return "something else";
}

std::string Describe(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  if (!S_ISLNK(info.st_mode)) return DescribeKind(path, info);
  // stat follows the link; if it fails, the link points at nothing.
  if (::stat(path.c_str(), &info) != 0) return "link to nothing";
  return "link to " + DescribeKind(path, info);
}

}  // namespace

std::string DescribeFolder(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  // The error_code overloads make an unlistable folder stop the loop instead of throwing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.insert(it->path().filename().string());
  }
  // Any names gathered before the error are dropped in favour of this message.
  if (error) return "cannot list " + folder.string();
  std::string description;
  for (const auto& name : names) {
    if (!description.empty()) description += "; ";
    description += name + ": " + Describe(folder / name);
  }
  return description;
}

}  // namespace Support
