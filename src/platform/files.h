#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// The file operations the preference store needs. Every failure throws IOError.
class Files {
 public:
  virtual ~Files() = default;

  // True when something (a file, a folder, ...) is at the path.
  virtual bool Exists(const std::filesystem::path& path) const = 0;

  // Creates the folder and any missing folders above it.
  virtual void CreateFolder(const std::filesystem::path& path) = 0;

  // The whole content of a file.
  virtual std::string Read(const std::filesystem::path& path) const = 0;

  // Replaces the file's content as one step: afterwards the file holds either its old content or
  // the whole new one, even after a crash or a full disk. A read-only file is not replaced.
  virtual void Replace(const std::filesystem::path& path, std::string_view content) = 0;

  // Removes what a Replace of the file that was cut short (a crash, a kill) left beside it.
  virtual void RemoveLeftovers(const std::filesystem::path& path) = 0;
};

}  // namespace Platform
