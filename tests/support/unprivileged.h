#pragma once

#include <functional>
#include <string>

namespace Support {

// Runs the body in a child process that cannot override file permissions: as the user nobody
// when the tests run as root, as the same user otherwise. Returns what the body returned, or a
// text that starts with "child " when the child failed. The body describes what it saw in its
// returned text, for the test to compare: a check inside the child would not reach the test.
std::string RunUnprivileged(const std::function<std::string()>& body);

}  // namespace Support
