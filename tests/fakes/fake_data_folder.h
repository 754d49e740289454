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
  explicit FakeDataFolder(std::filesystem::path path) : mPath(std::move(path)) {}

  std::filesystem::path ApplicationData() const override {
    ++calls;
    if (failure)
      throw Platform::IOError(*failure);
    return mPath;
  }

  std::optional<std::string> failure;
  mutable int calls = 0;

 private:
  std::filesystem::path mPath;
};

}  // namespace Fakes
