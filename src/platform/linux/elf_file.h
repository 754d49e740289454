#pragma once

#include <filesystem>

namespace Platform::Linux {

// Whether a shared object of this system's kind is cut short: a segment to be loaded reaches past
// the file's end. The loader maps such a file all the same, and the first touch of the missing
// part ends the process with SIGBUS. Anything that is not such an object is left to the loader to
// judge (false).
bool CutShort(const std::filesystem::path& file);

}  // namespace Platform::Linux
