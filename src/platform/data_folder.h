#pragma once

#include <filesystem>

namespace Platform {

// The per-user folder where applications keep their settings.
class DataFolder {
 public:
  virtual ~DataFolder() = default;

  // Throws IOError when the folder cannot be determined (no home folder).
  virtual std::filesystem::path ApplicationData() const = 0;
};

}  // namespace Platform
