#pragma once

#include <glib.h>

namespace Platform::Linux {

// A source for the thread's own main loop that runs what is ready in a private main context, so
// that an answer asked for there and no longer waited for is still taken as the loop goes round.
// The private context must be made with G_MAIN_CONTEXT_FLAGS_OWNERLESS_POLLING: a source that
// another thread attaches to it (GDBus's, handing over an answer) then wakes the loop.
GSource* NewNestedContextSource(GMainContext* inner);

}  // namespace Platform::Linux
