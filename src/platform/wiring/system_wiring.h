#pragma once

#include <memory>

#include "platform/appearance.h"
#include "platform/data_folder.h"
#include "platform/debug_log.h"
#include "platform/files.h"
#include "platform/login_items.h"
#include "platform/message_box.h"
#include "platform/presentation_watchers.h"
#include "platform/screen_keeper.h"
#include "platform/script_engine.h"
#include "platform/window_facts.h"
#include "platform/wiring/remote_control.h"

namespace Platform {

// The application's services that differ from one operating system to another.
struct SystemParts {
  Appearance& appearance;
  const DataFolder& dataFolder;
  LoginItems& loginItems;
  ScreenKeeper& screenKeeper;
  ScriptEngine& scriptEngine;
};

// The operating system's own objects, made and connected for the start of Plovix: each system
// has its wiring in a folder of its own (platform/<system>/wiring/), and the build links the one
// of the system it builds for.
class SystemWiring {
 public:
  virtual ~SystemWiring() = default;

  virtual SystemParts Parts() = 0;
  // Puts back what an earlier run of Plovix left changed on the desktop.
  virtual void RestoreLeftovers() = 0;
  // The ways the system lets others switch presentation mode, made once the application exists;
  // the application outlives them.
  virtual std::unique_ptr<RemoteControl> MakeRemoteControl(RemoteEntries entries) = 0;
  // Adds the system's ways of telling that a presentation goes on.
  virtual void WatchPresentations(PresentationWatchers& watchers) = 0;
  // Adds the system's ways of telling that the screen is shared. They may connect to services of
  // the desktop, but only once they are given a receiver.
  virtual void WatchShares(PresentationWatchers& watchers) = 0;
};

// Before the Qt application object exists: the display Qt is to run Plovix on, where the system
// prefers one; a QT_QPA_PLATFORM of the user's always stands.
void ChooseDisplayPlatform();

// Needs the Qt application object. Everything handed in outlives the wiring; judge tells what
// presentation mode makes of a window (a presentation, kept on screen, or another).
std::unique_ptr<SystemWiring> WireSystem(Files& files, DebugLog& debugLog, MessageBox& messageBox,
                                         WindowJudge judge);

}  // namespace Platform
