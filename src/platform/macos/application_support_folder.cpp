#include "platform/macos/application_support_folder.h"

#include <cstdlib>

#include "platform/io_error.h"

namespace Platform::MacOS {

// launchd gives every application of a logged-in user its HOME.
std::filesystem::path ApplicationSupportFolder::ApplicationData() const {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
    throw IOError("Cannot find the home folder: HOME is not set");
  return std::filesystem::path(home) / "Library" / "Application Support";
}

}  // namespace Platform::MacOS
