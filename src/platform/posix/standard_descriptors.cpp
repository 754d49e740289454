#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace Platform::Posix {

void ReserveStandardDescriptors() {
  // In order, as open takes the lowest free number.
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Open takes the lowest free number: this one, as those before it are open.
    static_cast<void>(::open("/dev/null", O_RDONLY));
  }
}

}  // namespace Platform::Posix
