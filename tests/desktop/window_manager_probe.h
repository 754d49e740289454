#pragma once

#include <string>

namespace Desktop {

// Whether the window manager of the display takes on a window mapped now. Openbox announces
// itself before it has finished starting, and a window mapped in between may never be taken on: a
// probe window is mapped, and mapped again, until the window manager lists it as a client.
bool WindowManagerTakesWindows(const std::string& display);

}  // namespace Desktop
