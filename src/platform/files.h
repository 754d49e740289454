#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/io_error.h"

namespace Platform {

// What is at a path, or at a link's target, is not a regular file: a folder, a FIFO, a device, a
// socket, or nothing at all behind a link. Such a path is never read nor replaced.
class NotAFileError : public IOError {
 public:
  using IOError::IOError;
};

// The file is larger than its reader takes: it was not read.
class FileTooLargeError : public IOError {
 public:
  using IOError::IOError;
};

// The file operations the preference store and the login items need. Every failure throws IOError
// (or one of the kinds above).
class Files {
 public:
  // Whether Replace follows a link at the path to the regular file it names, or replaces the link
  // itself and leaves its target alone.
  enum class Links { FollowToFile, ReplaceLink };

  virtual ~Files() = default;

  // True when something (a file, a folder, a link, ...) is at the path.
  virtual bool Exists(const std::filesystem::path& path) const = 0;

  // Creates the folder and any missing folders above it.
  virtual void CreateFolder(const std::filesystem::path& path) = 0;

  // The whole content of a regular file (a link is followed to one) of at most maxSize bytes.
  // Never waits for a writer, never reads from a device.
  virtual std::string Read(const std::filesystem::path& path, std::size_t maxSize) const = 0;

  // Replaces the file's content as one step: afterwards the file holds either its old content or
  // the whole new one, even after a crash or a full disk. Only a regular file (or nothing) is
  // replaced; a read-only file is not.
  virtual void Replace(const std::filesystem::path& path, std::string_view content,
                       Links links) = 0;

  // Writes the content to the next free set-aside name beside the path ("<name>.bad",
  // "<name>.bad.1", ...), never over an existing file and never through a link. Only the newest
  // few set-aside copies are kept.
  virtual void KeepAside(const std::filesystem::path& path, std::string_view content) = 0;

  // Renames to the next free set-aside name beside it, without opening it: with FollowToFile the
  // regular file at the path (a link's target), with ReplaceLink whatever is at the path itself
  // (a link, never its target; a FIFO or a folder too). Nothing at the path is nothing to do.
  virtual void MoveAside(const std::filesystem::path& path, Links links) = 0;

  // Removes the file (a link itself, never its target); nothing at the path is nothing to do.
  virtual void Remove(const std::filesystem::path& path) = 0;

  // Removes what a Replace of the file that was cut short (a crash, a kill) left beside it: beside
  // the regular file a link leads to with FollowToFile, beside the path itself with ReplaceLink.
  virtual void RemoveLeftovers(const std::filesystem::path& path, Links links) = 0;
};

}  // namespace Platform
