#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/io_error.h"

namespace Fakes {

// Files held in memory. Records every replacement, and fails the writes to the paths a test
// names, as a full disk would; they can still be read.
class FakeFiles : public Platform::Files {
 public:
  bool Exists(const std::filesystem::path& path) const override {
    return files.count(path) != 0 || folders.count(path) != 0;
  }

  void CreateFolder(const std::filesystem::path& path) override {
    if (failingPaths.count(path) != 0) throw Platform::IOError("cannot create " + path.string());
    for (auto folder = path; !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
      folders.insert(folder);
    }
  }

  std::string Read(const std::filesystem::path& path, std::size_t maxSize) const override {
    const auto file = files.find(path);
    if (file == files.end()) throw Platform::IOError("cannot read " + path.string());
    if (file->second.size() > maxSize) throw Platform::FileTooLargeError(path.string());
    return file->second;
  }

  void Replace(const std::filesystem::path& path, std::string_view content,
               Links /*links*/) override {
    if (failingPaths.count(path) != 0) throw Platform::IOError("cannot write " + path.string());
    files[path] = std::string(content);
    replaced.push_back(path);
  }

  // Set-aside copies go to "<name>.bad"; the order of the real ones is tested on real files.
  void KeepAside(const std::filesystem::path& path, std::string_view content) override {
    Replace(AsideName(path), content, Links::ReplaceLink);
  }

  void MoveAside(const std::filesystem::path& path, Links /*links*/) override {
    const auto file = files.find(path);
    if (file == files.end()) return;
    const std::string content = file->second;
    Replace(AsideName(path), content, Links::ReplaceLink);
    files.erase(path);
  }

  void Remove(const std::filesystem::path& path) override {
    if (failingPaths.count(path) != 0) throw Platform::IOError("cannot remove " + path.string());
    files.erase(path);
  }

  void RemoveLeftovers(const std::filesystem::path& path, Links /*links*/) override {
    cleaned.push_back(path);
  }

  static std::filesystem::path AsideName(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".bad";
    return aside;
  }

  std::map<std::filesystem::path, std::string> files;
  std::vector<std::filesystem::path> cleaned;
  std::set<std::filesystem::path> folders;
  std::set<std::filesystem::path> failingPaths;
  std::vector<std::filesystem::path> replaced;
};

}  // namespace Fakes
