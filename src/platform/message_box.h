#pragma once

#include <string>

namespace Platform {

// A modal message to the user, with one button to dismiss it.
class MessageBox {
 public:
  virtual ~MessageBox() = default;

  // Returns when the user has dismissed the message.
  virtual void Show(const std::string& message) = 0;
};

}  // namespace Platform
