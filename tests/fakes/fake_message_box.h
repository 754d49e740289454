#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace Fakes {

// Records every message shown, in order.
class FakeMessageBox : public Platform::MessageBox {
 public:
  void Show(const std::string& message) override { shown.push_back(message); }

  std::vector<std::string> shown;
};

}  // namespace Fakes
