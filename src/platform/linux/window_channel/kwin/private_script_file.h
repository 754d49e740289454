#pragma once

#include <optional>
#include <string>

namespace Platform::Linux {

// A script for KWin to load, in a folder only the user can enter ("plovix" in the user's runtime
// folder, mode 0700; the file 0600, its name drawn at random), removed when this object ends.
class PrivateScriptFile {
 public:
  // The file with the text, or none when it could not be written.
  static std::optional<PrivateScriptFile> Write(const std::string& text);
  ~PrivateScriptFile();
  PrivateScriptFile(PrivateScriptFile&& other) noexcept;
  PrivateScriptFile& operator=(PrivateScriptFile&& other) noexcept;
  PrivateScriptFile(const PrivateScriptFile&) = delete;
  PrivateScriptFile& operator=(const PrivateScriptFile&) = delete;

  const std::string& Path() const { return mPath; }

 private:
  explicit PrivateScriptFile(std::string path) : mPath(std::move(path)) {}

  std::string mPath;
};

}  // namespace Platform::Linux
