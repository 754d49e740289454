#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sessions/session_bus_client.h"

namespace Sessions::GnomeShell {

// The tests' own shell extension, put into the session's data folder: it turns on the shell's
// unsafe mode, so that Eval answers, and starts on the desktop rather than the overview.
void InstallProbe(const std::filesystem::path& dataHome);
// Plovix's own extension, windows@plovix.app, in the form for GNOME Shell 43, put into the
// session's data folder as `make run` puts it into the user's.
void InstallWindowsExtension(const std::filesystem::path& dataHome);
// gnome-session's command for the session that InstallSession describes.
std::vector<std::string> SessionManager();
// A gnome-session session of the headless shell and gnome-settings-daemon's screen saver proxy, in
// the session's config and data folders, and an autostart folder with nothing in it.
void InstallSession(const std::filesystem::path& configHome, const std::filesystem::path& dataHome,
                    const std::filesystem::path& autostart);
// The gsettings commands that give the session its extensions and keep start-up dialogs away;
// without the AppIndicator extension the shell shows no status icons at all. Plovix's own
// extension is among them where windowsExtension is set.
std::vector<std::vector<std::string>> Settings(bool appIndicator = true,
                                               bool windowsExtension = false);
// The command that turns the AppIndicator extension on, as a user would in Extensions.
std::vector<std::string> EnableAppIndicator();

// The shell's own picture of its screen, written by the shell (as the session's user) to the file.
void Screenshot(const SessionBusClient& bus, const std::filesystem::path& file);

// The X11 displays of the shell's Xwayland as its log names them last: the public one and the one
// for its own services; nothing before the shell has started Xwayland.
std::vector<std::string> XwaylandDisplays(const std::string& log);
// The lock file and socket of a display whose Xwayland has gone: a killed shell leaves them.
void RemoveStaleDisplay(const std::string& display);

}  // namespace Sessions::GnomeShell
