#pragma once

#include <cstddef>
#include <vector>

#include "desktop/desktop_session.h"

namespace Bench {

// Wall times of the Linux presentation actions run in this process, in milliseconds.
struct ActionTimings {
  // All three actions switched on, and off, with three windows open.
  std::vector<double> onMs;
  std::vector<double> offMs;
  // The window pass alone with 300 windows open.
  std::vector<double> manyOnMs;
  std::vector<double> manyOffMs;
  // How many of the windows the bench made were minimised after the last pass.
  long minimised = 0;
  std::size_t windows = 0;
};

// Runs the actions on the session, which this process takes as its own desktop from then on.
ActionTimings MeasureActions(const Desktop::DesktopSession& session, int runs);

}  // namespace Bench
