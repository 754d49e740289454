#pragma once

#include "linux/linux_session.h"

namespace Support {

// The one private session of a test process of the Linux actions, made before anything starts
// GIO and ended after the last test.
const LinuxSession& TheSession();

}  // namespace Support
