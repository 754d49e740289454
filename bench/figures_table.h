#pragma once

#include <ostream>
#include <vector>

#include "action_timings.h"
#include "tray_figures.h"

namespace Bench {

// The figures as Markdown, as the README shows them: the trays side by side, Plovix against the
// floor on each, then the actions.
void PrintFigures(std::ostream& out, const std::vector<TrayFigures>& trays,
                  const ActionTimings& actions, int runs, int idleSeconds);

}  // namespace Bench
