#pragma once

#include <filesystem>
#include <optional>

#include "platform/plovix_remote.h"

namespace Platform::MacOS {

// Plovix on macOS, reached through its URL scheme: `open -g plovix://toggle` hands the address to
// the running Plovix, or starts it with it, and leaves the frontmost application in front. The
// mode cannot be read back that way.
class UrlRemote : public PlovixRemote {
 public:
  explicit UrlRemote(std::filesystem::path open) : mOpen(std::move(open)) {}

  bool CanTellMode() const override { return false; }
  ModeReading Mode() override { return {Answer::Failed}; }
  Answer Ask(ModeRequest request) override;
  // Never needed: open starts Plovix itself.
  Start StartPlovix() override { return Start::Ended; }

 private:
  std::filesystem::path mOpen;
};

}  // namespace Platform::MacOS
