#pragma once

#include <functional>
#include <memory>

#include "platform/debug_log.h"
#include "platform/linux/remote/presentation_service.h"
#include "platform/wiring/remote_control.h"

namespace Platform::Linux {

// Plovix switched from outside on Linux: its service on the session bus. Once it holds the name,
// and only then, the desktop's part of a window channel (Plovix's GNOME Shell extension) answers
// Plovix: what the start could not restore through it is restored then, while the mode is off.
class BusRemoteControl : public RemoteControl {
 public:
  BusRemoteControl(RemoteEntries entries, DebugLog& debugLog,
                   std::function<void()> restoreLeftovers)
      : mEntries(std::move(entries)),
        mDebugLog(debugLog),
        mRestoreLeftovers(std::move(restoreLeftovers)) {}

  void Serve() override;
  void ModeChanged(bool on) override;

 private:
  RemoteEntries mEntries;
  DebugLog& mDebugLog;
  std::function<void()> mRestoreLeftovers;
  std::unique_ptr<PresentationService> mService;
};

}  // namespace Platform::Linux
