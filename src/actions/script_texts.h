/*
 * Holds six AppleScript texts as compile-time string_views, one to apply and one to undo each of
 * the three presentation actions. PScriptRunner picks between each pair by its flag.
 */
#pragma once

#include <string_view>

// The AppleScript texts of the presentation actions, handed to the script engine exactly as they
// stand: nothing is ever inserted into them.
namespace PModule::ScriptTexts {

// Gets the current UTC time from the shell and writes doNotDisturb and that date into the
// notification centre's per-host defaults. It then quits NotificationCenter and kills usernoted.
// The C++ escapes produce the inner quotes that AppleScript and the shell each need.
inline constexpr std::string_view kDoNotDisturbOn =
    "set tDate to do shell script \"date -u \\\"+%Y-%m-%dT%TZ\\\"\" --  the current date in UTC "
    "time. --> \"2016-04-04T17:03:04Z\"\n"
    "do shell script \"defaults -currentHost write com.apple.notificationcenterui doNotDisturb "
    "-bool TRUE; defaults -currentHost write com.apple.notificationcenterui doNotDisturbDate -date "
    "\" & tDate & \"; osascript -e 'quit application \\\"NotificationCenter\\\" ' && killall "
    "usernoted\" --this  set 'Do not disturb'  to true in the pref";

// Undoes the above by setting the flag to false and deleting the stored date instead of writing
// one, then restarting the same two processes.
inline constexpr std::string_view kDoNotDisturbOff =
    "do shell script \"defaults -currentHost write com.apple.notificationcenterui doNotDisturb "
    "-bool FALSE; defaults -currentHost delete com.apple.notificationcenterui doNotDisturbDate; "
    "osascript -e 'quit application \\\"NotificationCenter\\\" ' && killall usernoted\"";

// Line 7 is indented by four blanks where the other lines use tabs.
inline constexpr std::string_view kHideVisibleApplications =
    "tell application \"System Events\"\n"
    "\tset listOfProcesses to (name of every process where visible is true)\n"
    "\trepeat with appName in listOfProcesses\n"
    "\t\tif {\"Sketch\", \"Keynote\"} contains appName then return\n"
    "\t\ttell application \"Finder\" to set visible of process appName to false\n"
    "\tend repeat\n"
    "    listOfProcesses\n"
    "end tell";

// Makes every process visible, not only the ones the hide script hid.
inline constexpr std::string_view kShowAllApplications =
    "tell application \"System Events\"\n"
    "\tset visible of (every process) to true\n"
    "end tell";

// Turns CreateDesktop off and quits Finder inside try, so a Finder that is not running raises no
// error. It then waits half a second and activates Finder again.
inline constexpr std::string_view kDesktopIconsOff =
    "do shell script \"defaults write com.apple.finder CreateDesktop -bool false\"\n"
    "try\n"
    "\ttell application \"Finder\" to quit\n"
    "end try\n"
    "\tdelay 0.5\n"
    "tell application \"Finder\" to activate";

// The same steps as the off text, with the value true.
inline constexpr std::string_view kDesktopIconsOn =
    "do shell script \"defaults write com.apple.finder CreateDesktop -bool true\"\n"
    "try\n"
    "\ttell application \"Finder\" to quit\n"
    "end try\n"
    "\tdelay 0.5\n"
    "tell application \"Finder\" to activate";

}  // namespace PModule::ScriptTexts
