#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::MacOS {

// Runs a script through osascript: the text goes to its standard input, never onto its command
// line, and the arguments reach the script's "on run argv" as a list, never spliced into its text.
// Returns what the script printed, once osascript has exited; its errors and exit status are not
// looked at. Throws IOError when osascript cannot be started.
std::string RunOsascript(const std::filesystem::path& osascript, std::string_view script,
                         const std::vector<std::string>& arguments = {});

}  // namespace Platform::MacOS
