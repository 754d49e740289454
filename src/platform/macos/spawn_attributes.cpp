#include "platform/macos/spawn_attributes.h"

#include <signal.h>

namespace Platform::MacOS {

SpawnAttributes::SpawnAttributes() {
  posix_spawnattr_init(&mAttributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&mAttributes, &defaults);
  posix_spawnattr_setflags(&mAttributes, POSIX_SPAWN_SETSIGDEF);
}

SpawnAttributes::~SpawnAttributes() {
  posix_spawnattr_destroy(&mAttributes);
}

}  // namespace Platform::MacOS
