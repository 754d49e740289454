#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/data_folder.h"
#include "platform/io_error.h"

namespace Fakes {

// A data folder at a path the test chooses, or one that cannot be found.
class FakeDataFolder : public Platform::DataFolder {
 public:
  explicit FakeDataFolder(std::filesystem::path folder) : path(std::move(folder)) {}

  std::filesystem::path ApplicationData() const override {
    if (failure) throw Platform::IOError(*failure);
    return path;
  }

  std::filesystem::path path;
  std::optional<std::string> failure;
};

}  // namespace Fakes
