/*
 * Turns lists of measured values into the short strings the bench tables print. Medians and ranges
 * are formatted by a function the caller passes, with a dash when there are no values. It also
 * joins thread names, library differences and idle wake-up sources into text.
 */
#include "figure_format.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Bench {

// Takes the values by copy, so sorting leaves the caller's list alone. The values must not be
// empty, and Median and MinMax check for this first. With an even count the two middle values are
// averaged: {4, 1, 3, 2} sorts to 1 2 3 4, so the median is 2.5.
Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string Number(const char* format, double value) {
  char text[64];
  // snprintf cuts anything longer than 63 characters.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Milliseconds(double value) {
  return Number("%.1f ms", value);
}

std::string MiB(double value) {
  return Number("%.1f MiB", value);
}

std::string Median(const std::vector<double>& values, std::string (*format)(double)) {
  return values.empty() ? "–" : format(Summarise(values).median);
}

std::string MinMax(const std::vector<double>& values, std::string (*format)(double)) {
  if (values.empty()) return "–";
  const Summary summary = Summarise(values);
  return format(summary.min) + " / " + format(summary.max);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

std::string ThreadNames(const ProgramFigures& figures) {
  std::string text;
  for (const auto& [names, starts] : figures.threadNames) {
    // Entries are separated by "; ": for example "a (3); b (2)".
    text += (text.empty() ? "" : "; ") + names + " (" + std::to_string(starts) + ")";
  }
  return text;
}

std::string LibrariesOnlyIn(const ProgramFigures& figures, const ProgramFigures& other) {
  std::string text;
  for (const auto& library : figures.libraries) {
    if (other.libraries.count(library) == 0) text += " " + library;
  }
  // Each name carries a leading space, and so does " none", so callers can write the result
  // straight after a word.
  return text.empty() ? " none" : text;
}

std::string Sources(const IdleCost& idle) {
  return idle.sources.empty() ? " none" : idle.sources;
}

}  // namespace Bench
