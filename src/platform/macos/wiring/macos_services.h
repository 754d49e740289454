#pragma once

#include "platform/macos/caffeinate_keeper.h"
#include "platform/macos/osascript_engine.h"
#include "platform/macos/system_events_login_items.h"
#include "platform/wiring/system_services.h"

namespace Platform::MacOS {

// AppleScript run by osascript for the actions and the login items, caffeinate for the screen:
// the programs the build names (PLOVIX_OSASCRIPT, PLOVIX_CAFFEINATE).
class MacosServices : public SystemServices {
 public:
  MacosServices();

  ScriptEngine& Engine() override { return mEngine; }
  LoginItems& LoginList() override { return mLoginItems; }
  ScreenKeeper& Keeper() override { return mKeeper; }
  // The scripts keep no journal: nothing of an earlier run is known to put back.
  void RestoreLeftovers() override {}

 private:
  OsascriptEngine mEngine;
  SystemEventsLoginItems mLoginItems;
  CaffeinateKeeper mKeeper;
};

}  // namespace Platform::MacOS
