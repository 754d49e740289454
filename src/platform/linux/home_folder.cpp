/*
 * Finds the user's home folder from HOME, falling back to the password entry for the real user ID,
 * and builds XDG base folders on top of it.
 */
#include "platform/linux/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/io_error.h"

namespace Platform::Linux {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // A session without HOME (some service managers): the account's entry still knows it.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  throw IOError("Cannot find the home folder: HOME is not set and the user has no entry");
}

std::filesystem::path XdgBaseFolder(const char* variable, const std::filesystem::path& underHome) {
  if (const char* folder = std::getenv(variable); folder != nullptr) {
    const std::filesystem::path path(folder);
    // An unset, empty or relative value falls through: for example, XDG_CONFIG_HOME=config with
    // underHome ".config" gives the home folder's .config.
    if (path.is_absolute()) return path;
  }
  return HomeFolder() / underHome;
}

}  // namespace Platform::Linux
