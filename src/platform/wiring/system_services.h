#pragma once

#include "platform/login_items.h"
#include "platform/screen_keeper.h"
#include "platform/script_engine.h"

namespace Platform {

// The services through which presentation mode and launch at login act on the system: one
// system's or the other's, as the build chooses (PLOVIX_SERVICES).
class SystemServices {
 public:
  virtual ~SystemServices() = default;

  virtual ScriptEngine& Engine() = 0;
  virtual LoginItems& LoginList() = 0;
  virtual ScreenKeeper& Keeper() = 0;
  // Puts back what the actions of an earlier run left changed.
  virtual void RestoreLeftovers() = 0;
};

}  // namespace Platform
