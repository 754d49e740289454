#pragma once

#include <filesystem>
#include <string_view>

namespace Platform::Linux {

// Whether the bytes of the file hold the text anywhere, read in pieces: a file that cannot be
// read holds nothing.
bool FileHolds(const std::filesystem::path& file, std::string_view text);

}  // namespace Platform::Linux
