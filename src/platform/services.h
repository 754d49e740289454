#pragma once

#include "platform/appearance.h"
#include "platform/application.h"
#include "platform/data_folder.h"
#include "platform/debug_log.h"
#include "platform/files.h"
#include "platform/login_items.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/screen_keeper.h"
#include "platform/script_engine.h"
#include "platform/status_bar.h"
#include "platform/text_measurer.h"
#include "platform/url_opener.h"
#include "platform/windows.h"

namespace Platform {

// What the application's logic reaches of the platform it runs on. The platform owns each
// service for the whole run.
struct Services {
  Application& application;
  Appearance& appearance;
  const DataFolder& dataFolder;
  DebugLog& debugLog;
  Files& files;
  LoginItems& loginItems;
  MessageBox& messageBox;
  Resources& resources;
  ScreenKeeper& screenKeeper;
  ScriptEngine& scriptEngine;
  StatusBar& statusBar;
  TextMeasurer& textMeasurer;
  UrlOpener& urlOpener;
  Windows& windows;
};

}  // namespace Platform
