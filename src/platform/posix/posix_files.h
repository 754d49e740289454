#pragma once

#include "platform/files.h"

namespace Platform::Posix {

// Files on a POSIX file system. Replace writes a temporary file beside the target, flushes it to
// the disk and renames it over the target, so the target is never seen truncated or half written.
class PosixFiles : public Files {
 public:
  // How many set-aside copies of one file are kept; the oldest goes first.
  static constexpr int kKeptAside = 5;

  bool Exists(const std::filesystem::path& path) const override;
  void CreateFolder(const std::filesystem::path& path) override;
  std::string Read(const std::filesystem::path& path, std::size_t maxSize) const override;
  void Replace(const std::filesystem::path& path, std::string_view content, Links links) override;
  void KeepAside(const std::filesystem::path& path, std::string_view content) override;
  void MoveAside(const std::filesystem::path& path, Links links) override;
  void Remove(const std::filesystem::path& path) override;
  void RemoveLeftovers(const std::filesystem::path& path, Links links) override;
};

}  // namespace Platform::Posix
