#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Platform::Linux {

// The Exec value of a desktop entry that runs the program with no arguments: quoted by the
// Desktop Entry rules, then escaped as a string value, ready to follow "Exec=".
std::string ExecValueFor(const std::filesystem::path& program);

// The program an Exec value runs: the value unescaped and its first argument unquoted. Nothing
// when the value is malformed or empty.
std::optional<std::filesystem::path> ProgramOfExecValue(const std::string& value);

}  // namespace Platform::Linux
