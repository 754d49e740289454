#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Support {

enum class ChildUser { Same, Unprivileged };

// Runs the body in a child process and returns what the body returned, or a text that starts
// with "child " when the child failed or did not end within the time limit (it is then killed).
// An unprivileged child cannot override file permissions: it runs as the user nobody when the
// tests run as root. The body describes what it saw in its returned text, for the test to
// compare: a check inside the child would not reach the test.
std::string RunInChild(const std::function<std::string()>& body, ChildUser user,
                       std::chrono::seconds limit);

inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  return RunInChild(body, ChildUser::Unprivileged, std::chrono::seconds(120));
}

}  // namespace Support
