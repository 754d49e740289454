#pragma once

#include <filesystem>

namespace Platform::Linux {

// $HOME, else the account's home folder; throws IOError when neither is known.
std::filesystem::path HomeFolder();

}  // namespace Platform::Linux
