#pragma once

#include "fakes/fake_appearance.h"
#include "fakes/fake_application.h"
#include "fakes/fake_data_folder.h"
#include "fakes/fake_debug_log.h"
#include "fakes/fake_files.h"
#include "fakes/fake_login_items.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_resources.h"
#include "fakes/fake_screen_keeper.h"
#include "fakes/fake_script_engine.h"
#include "fakes/fake_status_bar.h"
#include "fakes/fake_text_measurer.h"
#include "fakes/fake_url_opener.h"
#include "fakes/fake_windows.h"
#include "platform/services.h"

namespace Fakes {

// Every platform service as a fake, with the preferences in memory under /home/tester/.config.
struct FakePlatform {
  static constexpr const char* kPreferencesFile = "/home/tester/.config/Plovix/Plovix.pref";

  Platform::Services Services() { return Services(files); }
  Platform::Services Services(Platform::Files& filesToUse) {
    return {application, appearance,   dataFolder, debugLog,     filesToUse,
            loginItems,  messageBox,   resources,  screenKeeper, scriptEngine,
            statusBar,   textMeasurer, urlOpener,  windows};
  }

  FakeApplication application;
  FakeAppearance appearance;
  FakeDataFolder dataFolder{"/home/tester/.config"};
  FakeDebugLog debugLog;
  FakeFiles files;
  FakeLoginItems loginItems;
  FakeMessageBox messageBox;
  FakeResources resources;
  FakeScreenKeeper screenKeeper;
  FakeScriptEngine scriptEngine;
  FakeStatusBar statusBar;
  FakeTextMeasurer textMeasurer;
  FakeUrlOpener urlOpener;
  FakeWindows windows;
};

}  // namespace Fakes
