#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "actions/p_script_runner.h"
#include "platform/menu_item.h"
#include "platform/mode_request.h"
#include "platform/services.h"
#include "settings/app_actions.h"
#include "settings/settings_window.h"
#include "statusmenu/p_status.h"
#include "statusmenu/status_pictures.h"

// The application object: receives the application's events, owns the status item and holds the
// presentation mode.
class App : public Settings::AppActions {
 public:
  explicit App(Platform::Services services);
  ~App() override = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The application became active: nothing to do.
  virtual void Event_Activate();
  // Delivered once at start: builds the status menu, connects it, loads the options, refreshes.
  virtual void Event_Open();
  // Delivered before a normal end: saves the options. Presentation mode is left as it is.
  virtual void Event_Close();

  // The one handler of every choice in the status menu.
  virtual void MenuItemAction(Platform::MenuItem& item);

  // A switch of presentation mode asked for from outside the menu (a command, D-Bus, an
  // address), done as the menu's mode entry does it. Activating when the mode is on, or
  // deactivating when it is off, does nothing. A request made while a switch runs, or before the
  // menu exists, is done after it, in the order of asking. Where the asker gives stillWanted, it is
  // asked when the request's turn comes, and a request no longer wanted (its asker has stopped
  // waiting for it) is not done. The answer, if any, is given once the request has been done
  // (true), or dropped (false) because a switch before it failed, it was withdrawn or it was no
  // longer wanted; once.
  using RequestAnswer = std::function<void(bool done)>;
  using StillWanted = std::function<bool()>;
  void RequestPresentationMode(Platform::ModeRequest request, Platform::RequestSource source,
                               RequestAnswer answer = {}, StillWanted stillWanted = {});
  // Drops the requests from that source that still wait their turn.
  void WithdrawRequests(Platform::RequestSource source);

  // An address handed to Plovix (plovix://toggle and its kind): the request it names, or a debug
  // log line and nothing else for any other address.
  void OpenUrl(std::string_view url);

  // Called with the new mode at every switch, whatever asked for it, once the menu shows it.
  void OnPresentationModeChanged(std::function<void(bool on)> listener);
  // Called once a request has been done, with the mode, whoever asked, and whether the mode
  // switched (an activate that found it on switches nothing, yet says what its asker wants): for
  // a part of Plovix that switches by itself and must know whose the mode is.
  using ModeDecided = std::function<void(bool on, Platform::RequestSource source, bool switched)>;
  void OnPresentationModeDecided(ModeDecided listener);
  // Called after every save of the options: the settings window saves each change the user makes,
  // and a save takes in what the user changed in the file by hand. For a part of Plovix that
  // follows an option as it changes.
  void OnOptionsSaved(std::function<void()> listener);

  // Creates the preference store and loads the preferences file, or assigns the defaults when
  // nothing could be loaded.
  virtual void InitializePreferences();

  // Writes the preferences file; tells the user when that fails.
  void SavePreferences() override;

  // Writes the preferences file when nobody may be there to answer a message (a signal ends the
  // application, the desktop session is ending): a failure goes to the debug log, so that the
  // end is never held up by a window.
  void SavePreferencesUnattended();

  // Brings the status menu's titles, check marks, settings entry and icon in line with the
  // presentation mode and the options.
  void UpdateMenuUI() override;

  // Adds the application to the system's login items, or removes it.
  void LaunchAtLogin(bool enable) override;

  // The settings window that is open, or a new one, which shows itself.
  std::shared_ptr<Settings::SettingsWindow> SettingsWindow();

  std::shared_ptr<PModule::PStatus> APPStatus;
  bool APPPresentationMode = false;

 private:
  struct PendingRequest {
    Platform::ModeRequest request;
    Platform::RequestSource source;
    RequestAnswer answer;
    StillWanted stillWanted;
  };

  // Saves; when the save took options the user changed in the file, the menu shows them.
  bool SaveAndShowHandEdits();
  void SwitchPresentationMode(Platform::RequestSource source);
  void DoPendingRequests();
  void Do(const PendingRequest& pending);

  Platform::Services mServices;
  PModule::StatusPictures mPictures;
  PModule::PScriptRunner mScriptRunner;
  // A closed window is kept until the next one replaces it, so that it is never destroyed from
  // inside one of its own events.
  std::shared_ptr<Settings::SettingsWindow> mSettingsWindow;
  std::deque<PendingRequest> mPendingRequests;
  bool mSwitching = false;
  // The mode went on for a share of the screen: the other applications were left on the screen,
  // as hiding them would hide what is shared, and so there is nothing to show again at the end.
  bool mAppsLeftShown = false;
  std::function<void(bool on)> mModeChanged;
  ModeDecided mModeDecided;
  std::function<void()> mOptionsSaved;
};
