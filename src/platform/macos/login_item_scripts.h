#pragma once

#include <string_view>

// The scripts that edit the login items through System Events. What varies (a path, a name)
// reaches them as arguments of "on run argv", so no path can change what they do.
namespace Platform::MacOS::LoginItemScripts {

// argv: the application's path, the entry's display name.
inline constexpr std::string_view kInsertLast =
    "on run argv\n"
    "\ttell application \"System Events\" to make login item at end with properties "
    "{path:(item 1 of argv), name:(item 2 of argv), hidden:false}\n"
    "end run";

// Prints the path of every login item, one per line, in list order.
inline constexpr std::string_view kPaths =
    "on run argv\n"
    "\ttell application \"System Events\" to set thePaths to path of every login item\n"
    "\tset AppleScript's text item delimiters to linefeed\n"
    "\treturn thePaths as text\n"
    "end run";

// argv: the path of the entries to remove.
inline constexpr std::string_view kRemove =
    "on run argv\n"
    "\ttell application \"System Events\" to delete (every login item whose path is (item 1 of "
    "argv))\n"
    "end run";

}  // namespace Platform::MacOS::LoginItemScripts
