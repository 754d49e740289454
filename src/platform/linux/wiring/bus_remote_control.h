#pragma once

#include <memory>

#include "platform/debug_log.h"
#include "platform/linux/remote/presentation_service.h"
#include "platform/wiring/remote_control.h"

namespace Platform::Linux {

// Plovix switched from outside on Linux: its service on the session bus.
class BusRemoteControl : public RemoteControl {
 public:
  BusRemoteControl(RemoteEntries entries, DebugLog& debugLog)
      : mEntries(std::move(entries)), mDebugLog(debugLog) {}

  void Serve() override;
  void ModeChanged(bool on) override;

 private:
  RemoteEntries mEntries;
  DebugLog& mDebugLog;
  std::unique_ptr<PresentationService> mService;
};

}  // namespace Platform::Linux
