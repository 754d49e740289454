#pragma once

#include "platform/application.h"

namespace Platform::Qt {

class QtApplication : public Application {
 public:
  void Quit(int exitCode) override;
  std::optional<std::filesystem::path> ExecutableFile() const override;
  bool IsBundled() const override;
};

}  // namespace Platform::Qt
