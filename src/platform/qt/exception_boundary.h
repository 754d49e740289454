#pragma once

#include <functional>

#include "platform/debug_log.h"
#include "platform/message_box.h"

namespace Platform::Qt {

// Where every event of the desktop enters the application's logic. An exception must not cross
// Qt's event loop: it is written to the debug log, shown to the user, and the application goes
// on with the state the failing step left.
class ExceptionBoundary {
 public:
  static void Install(DebugLog& log, MessageBox& messageBox);
  // Runs the call; false when it failed with an exception.
  static bool Call(const std::function<void()>& call);
  // The same where nobody may be there to answer a message (the application is ending because of
  // a signal or the end of the session): the failure goes to the debug log only.
  static bool CallUnattended(const std::function<void()>& call);
};

}  // namespace Platform::Qt
