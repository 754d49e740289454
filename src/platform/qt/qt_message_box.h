#pragma once

#include "platform/message_box.h"

namespace Platform::Qt {

class QtMessageBox : public MessageBox {
 public:
  void Show(const std::string& message) override;
};

}  // namespace Platform::Qt
