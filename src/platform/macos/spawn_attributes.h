#pragma once

#include <spawn.h>

namespace Platform::MacOS {

// posix_spawn attributes for a helper program: SIGPIPE back to its default. The application
// ignores SIGPIPE, and an ignored disposition is inherited; a program expects the default, as from
// a shell.
class SpawnAttributes {
 public:
  SpawnAttributes();
  ~SpawnAttributes();
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* Get() const { return &mAttributes; }

 private:
  posix_spawnattr_t mAttributes;
};

}  // namespace Platform::MacOS
