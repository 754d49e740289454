#pragma once

#include <string>
#include <vector>

#include "tray_figures.h"

namespace Bench {

// How the benchmarks write their figures.

struct Summary {
  double median;
  double min;
  double max;
};

Summary Summarise(std::vector<double> values);
// One value in a printf format.
std::string Number(const char* format, double value);
std::string Milliseconds(double value);
std::string MiB(double value);
// The median of the values, and their smallest and largest; "–" for none.
std::string Median(const std::vector<double>& values, std::string (*format)(double));
std::string MinMax(const std::vector<double>& values, std::string (*format)(double));
std::string Today();

// The names of the threads read, each list with in how many readings it was the one.
std::string ThreadNames(const ProgramFigures& figures);
// The libraries that one program had mapped when last read and the other had not.
std::string LibrariesOnlyIn(const ProgramFigures& figures, const ProgramFigures& other);
// The threads that woke up in the idle time, each with how often.
std::string Sources(const IdleCost& idle);

}  // namespace Bench
