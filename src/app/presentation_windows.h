#pragma once

#include "platform/window_facts.h"

// Whether a full-screen window with these facts is a presentation: the slide show of a
// presentation program, told apart by the program's class and, where the program has other
// windows that go full screen, by what its presentation window has of its own.
bool IsPresentationWindow(const Platform::WindowFacts& window);
