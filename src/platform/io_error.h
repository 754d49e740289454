#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

// A file or folder operation that the operating system refused or that failed on the way.
class IOError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Platform
