#pragma once

#include <filesystem>

namespace Platform::Linux {

// $HOME, else the account's home folder; throws IOError when neither is known.
std::filesystem::path HomeFolder();

// A base directory by the XDG rules: the variable's folder when it is absolute (a relative one is
// ignored), else the folder under the home folder. Throws IOError when that is needed and unknown.
std::filesystem::path XdgBaseFolder(const char* variable, const std::filesystem::path& underHome);

}  // namespace Platform::Linux
