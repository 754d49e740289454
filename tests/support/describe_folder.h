#pragma once

#include <filesystem>
#include <string>

namespace Support {

// What a folder holds, for comparing in a test, in name order: "name: what; ..." where what is
// "fifo", "char device", "folder", "socket", "link to <what>", "link to nothing", or
// "file 0644 <content>" with the content escaped (\n, \0, \xNN) or, when long, "of N bytes".
// Never opens anything but a regular file; a file the owner cannot read is read with the owner's
// read permission added for the moment.
std::string DescribeFolder(const std::filesystem::path& folder);

}  // namespace Support
