#pragma once

#include <xcb/xcb.h>

#include "platform/debug_log.h"
#include "platform/presentation_watchers.h"
#include "platform/window_facts.h"

namespace Platform::Linux {

// The desktop's ways of telling that a presentation goes on. x11 is Qt's own connection, or null
// where there is no X server; judge tells what presentation mode makes of a window.
void WatchDesktopPresentations(PresentationWatchers& watchers, xcb_connection_t* x11,
                               const WindowJudge& judge, DebugLog& debugLog);

}  // namespace Platform::Linux
