/*
 * Gives each test a uniquely named folder under the system temp directory and deletes it with its
 * contents when the object is destroyed. Small helpers write, read and mark files executable. The
 * helpers and the constructor throw on failure; the destructor uses the error_code overloads, so
 * it never throws.
 */
#include "support/temporary_folder.h"

#include <stdlib.h>
#include <unistd.h>  // mkdtemp on macOS

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Support {
namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a string.
  std::string pattern = (fs::temp_directory_path() / "plovix-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  // A test may leave folders without write or search permission; open them up to remove them.
  fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, error);
  // A folder gets owner permissions when it is visited, before the next increment descends into
  // it, so the iterator can read each locked folder and remove_all can later delete inside it.
  for (auto it = fs::recursive_directory_iterator(mPath, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Permissions are changed only on real folders, never through a link.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(mPath, error);
}

void WriteFile(const fs::path& path, std::string_view content) {
  // trunc replaces any earlier content, and binary writes the bytes unchanged.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // The stream is checked after the write, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void MakeRunnable(const fs::path& path) {
  // Sets the mode to exactly 0755 and replaces the earlier bits instead of adding to them.
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                            fs::perms::group_exec | fs::perms::others_exec);
}

}  // namespace Support
