#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Support {

// A new empty folder under the system's temporary folder, removed with all it holds at the end,
// read-only parts included.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }

 private:
  std::filesystem::path mPath;
};

// Whole-file helpers for setting up and checking files in tests.
void WriteFile(const std::filesystem::path& path, std::string_view content);
std::string ReadFile(const std::filesystem::path& path);
// Lets everybody read and run the file, as a program a test writes.
void MakeRunnable(const std::filesystem::path& path);

}  // namespace Support
