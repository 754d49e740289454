#pragma once

#include "platform/window_facts.h"

// What presentation mode makes of a window with these facts, by one table of presentation
// programs for both the automatic switch and "Hide Active Apps": the slide show of a presentation
// program in full screen is a presentation, told apart by the program's class and, where the
// program has other windows that go full screen, by what its presentation window has of its own;
// some programs' windows are left on the screen by "Hide Active Apps" in full screen or not.
Platform::WindowVerdict JudgeWindow(const Platform::WindowFacts& window);
