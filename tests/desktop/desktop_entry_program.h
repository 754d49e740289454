#pragma once

#include <filesystem>
#include <string>

namespace Desktop {

// The program a desktop starts for the entry, read as GLib does when it launches one: the Exec
// string of the key file, split by the shell's quoting rules.
std::string ProgramGLibRuns(const std::filesystem::path& entry);

}  // namespace Desktop
