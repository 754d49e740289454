#include "app/app.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actions/launch_at_login.h"
#include "app/app_name.h"
#include "app/presentation_url.h"
#include "app/request_line.h"
#include "platform/io_error.h"
#include "preferences/option.h"
#include "preferences/option_reader.h"
#include "preferences/preferences_module.h"
#include "statusmenu/menu_items_tag.h"
#include "statusmenu/p_menu_item_mbs.h"

using Platform::ModeRequest;
using Platform::RequestSource;
using PModule::MenuItemsTag;
using PreferencesModule::Preferences;
namespace Options = PreferencesModule::Options;

namespace {

// The presentation actions in the order they run, both when the mode goes on and when it goes
// off: Do Not Disturb first, desktop icons second, other applications last.
struct PresentationStep {
  PreferencesModule::Option option;
  void (PModule::PScriptRunner::*action)(bool on);
};

constexpr PresentationStep kPresentationSteps[] = {
    {Options::DisableNotifications, &PModule::PScriptRunner::DisableNotifications},
    {Options::HideDesktopIcons, &PModule::PScriptRunner::HideDesktopIcons},
    {Options::HideActiveApps, &PModule::PScriptRunner::HideActiveApps},
};

}  // namespace

App::App(Platform::Services services)
    : mServices(services), mPictures(services.resources), mScriptRunner(services.scriptEngine) {}

void App::Event_Activate() {}

void App::Event_Open() {
  APPStatus = std::make_shared<PModule::PStatus>(mServices.statusBar, mServices.appearance,
                                                 mPictures, mServices.debugLog);

  // The status line at position 0 is never chosen and gets no handler.
  for (std::int64_t i = 1; i < APPStatus->Menu->NumberOfItems(); ++i) {
    auto entry = std::dynamic_pointer_cast<PModule::PMenuItemMBS>(APPStatus->Menu->Item(i));
    if (!entry) {
      throw std::logic_error("The status menu entry at position " + std::to_string(i) +
                             " is not a status menu item.");
    }
    entry->AddItemClickedHandler([this](Platform::MenuItem& item) { MenuItemAction(item); });
  }

  InitializePreferences();
  UpdateMenuUI();
  DoPendingRequests();
}

void App::Event_Close() {
  SavePreferences();
}

void App::MenuItemAction(Platform::MenuItem& item) {
  const std::int64_t tag = item.Tag();
  mServices.debugLog.Write(std::to_string(tag));
  switch (static_cast<MenuItemsTag>(tag)) {
    case MenuItemsTag::ModeToggle:
      mPendingRequests.push_back({ModeRequest::Toggle, RequestSource::Menu, {}, {}});
      DoPendingRequests();
      break;
    case MenuItemsTag::Settings:
      SettingsWindow()->Show();
      break;
    case MenuItemsTag::Exit:
      mServices.application.Quit(0);
      break;
    case MenuItemsTag::ModeStatus:
    case MenuItemsTag::HideDesktopIcons:
    case MenuItemsTag::DisableNotifications:
    case MenuItemsTag::HideActiveApps:
      break;
  }
}

void App::RequestPresentationMode(ModeRequest request, RequestSource source, RequestAnswer answer,
                                  StillWanted stillWanted) {
  mPendingRequests.push_back({request, source, std::move(answer), std::move(stillWanted)});
  DoPendingRequests();
}

void App::WithdrawRequests(RequestSource source) {
  std::vector<RequestAnswer> withdrawn;
  for (auto pending = mPendingRequests.begin(); pending != mPendingRequests.end();) {
    if (pending->source != source) {
      ++pending;
      continue;
    }
    if (pending->answer) withdrawn.push_back(std::move(pending->answer));
    pending = mPendingRequests.erase(pending);
  }
  // Once the queue is whole again, as an answer may ask anew.
  for (const RequestAnswer& answer : withdrawn) answer(false);
}

void App::OpenUrl(std::string_view url) {
  if (const auto request = PresentationUrlRequest(url)) {
    RequestPresentationMode(*request, RequestSource::Url);
  } else {
    mServices.debugLog.Write("Not an address of Plovix, ignored: " + LoggableUrl(url));
  }
}

void App::OnPresentationModeChanged(std::function<void(bool on)> listener) {
  mModeChanged = std::move(listener);
}

void App::OnPresentationModeDecided(ModeDecided listener) {
  mModeDecided = std::move(listener);
}

void App::OnOptionsSaved(std::function<void()> listener) {
  mOptionsSaved = std::move(listener);
}

void App::DoPendingRequests() {
  // An action may wait for the desktop while events are handled; a request that comes then waits
  // its turn, so that two switches never interleave.
  if (mSwitching || !APPStatus) return;
  mSwitching = true;
  struct Done {
    App& app;
    RequestAnswer running;
    // A failure ends the switch that failed and drops the ones asked for after it, which were
    // asked for against a mode that was never reached; whoever asked is told.
    ~Done() {
      app.mSwitching = false;
      std::deque<PendingRequest> dropped;
      dropped.swap(app.mPendingRequests);
      if (running) running(false);
      for (const PendingRequest& request : dropped) {
        if (request.answer) request.answer(false);
      }
    }
  } done{*this, {}};
  while (!mPendingRequests.empty()) {
    PendingRequest next = std::move(mPendingRequests.front());
    mPendingRequests.pop_front();
    done.running = std::move(next.answer);
    const bool wanted = !next.stillWanted || next.stillWanted();
    if (wanted) Do(next);
    if (const RequestAnswer answer = std::exchange(done.running, nullptr)) answer(wanted);
  }
}

void App::Do(const PendingRequest& pending) {
  if (pending.source != RequestSource::Menu) {
    mServices.debugLog.Write(RequestLine(pending.request, pending.source));
    if ((pending.request == ModeRequest::Activate && APPPresentationMode) ||
        (pending.request == ModeRequest::Deactivate && !APPPresentationMode)) {
      mServices.debugLog.Write(APPPresentationMode ? "Presentation mode is already on."
                                                   : "Presentation mode is already off.");
      if (mModeDecided) mModeDecided(APPPresentationMode, pending.source, false);
      return;
    }
    // The line that the menu's handler writes for the mode entry.
    mServices.debugLog.Write(std::to_string(static_cast<std::int64_t>(MenuItemsTag::ModeToggle)));
  }
  SwitchPresentationMode(pending.source);
}

void App::SwitchPresentationMode(RequestSource source) {
  APPPresentationMode = !APPPresentationMode;
  // The menu and the icon show the new mode before any action runs.
  UpdateMenuUI();
  if (mModeChanged) mModeChanged(APPPresentationMode);
  if (mModeDecided) mModeDecided(APPPresentationMode, source, true);
  if (APPPresentationMode) mAppsLeftShown = source == RequestSource::Share;
  for (const auto& step : kPresentationSteps) {
    if (!PreferencesModule::ReadOption(*Preferences, step.option)) continue;
    if (mAppsLeftShown && step.action == &PModule::PScriptRunner::HideActiveApps) continue;
    (mScriptRunner.*step.action)(APPPresentationMode);
  }
  // Last, so that a slow service cannot hold up the menu or the actions; whatever the options
  // say, as keeping the screen on is what presentation mode is for.
  if (!APPPresentationMode) {
    mServices.screenKeeper.Release();
  } else if (!mServices.screenKeeper.KeepOn()) {
    mServices.debugLog.Write("Could not keep the screen on: no screen saver service found.");
  }
}

std::shared_ptr<Settings::SettingsWindow> App::SettingsWindow() {
  if (!mSettingsWindow || !mSettingsWindow->IsOpen()) {
    mSettingsWindow = std::make_shared<Settings::SettingsWindow>(
        *this, mServices.windows, mServices.textMeasurer, mServices.urlOpener);
  }
  return mSettingsWindow;
}

void App::LaunchAtLogin(bool enable) {
  PModule::LaunchAtLogin(enable, mServices.application, mServices.loginItems, mServices.debugLog);
}

void App::InitializePreferences() {
  PreferencesModule::Initialize(std::string(kAppName), mServices.dataFolder, mServices.files);
  bool loaded = false;
  try {
    loaded = Preferences->Load();
  } catch (const Platform::IOError& error) {
    // An unreadable file must not keep the application from starting; the defaults stand in for
    // it, and a save that fails as well is reported then.
    mServices.debugLog.Write(std::string("Could not read the preferences: ") + error.what());
  }
  if (loaded) return;
  for (const auto& option : Options::InNewFile) {
    Preferences->SetDefault(std::string(option.key), option.defaultValue);
  }
}

void App::SavePreferences() {
  if (!SaveAndShowHandEdits()) mServices.messageBox.Show("Could not save preferences.");
}

void App::SavePreferencesUnattended() {
  if (!SaveAndShowHandEdits()) mServices.debugLog.Write("Could not save preferences.");
}

bool App::SaveAndShowHandEdits() {
  const bool saved = Preferences->Save();
  if (Preferences->TookHandEdits()) UpdateMenuUI();
  if (mOptionsSaved) mOptionsSaved();
  return saved;
}

void App::UpdateMenuUI() {
  APPStatus->SetStatusImage(APPPresentationMode);
  for (std::int64_t i = 0; i < APPStatus->Menu->NumberOfItems(); ++i) {
    const auto entry = APPStatus->Menu->Item(i);
    switch (static_cast<MenuItemsTag>(entry->Tag())) {
      case MenuItemsTag::ModeStatus:
        entry->SetTitle(APPPresentationMode ? "Presentation Mode: On" : "Presentation Mode: Off");
        break;
      case MenuItemsTag::ModeToggle:
        entry->SetTitle(APPPresentationMode ? "Deactivate Presentation Mode"
                                            : "Activate Presentation Mode");
        break;
      case MenuItemsTag::HideDesktopIcons:
        entry->SetState(
            PreferencesModule::ReadOptionState(*Preferences, Options::HideDesktopIcons));
        break;
      case MenuItemsTag::DisableNotifications:
        entry->SetState(
            PreferencesModule::ReadOptionState(*Preferences, Options::DisableNotifications));
        break;
      case MenuItemsTag::HideActiveApps:
        entry->SetState(PreferencesModule::ReadOptionState(*Preferences, Options::HideActiveApps));
        break;
      case MenuItemsTag::Settings:
        entry->SetEnabled(!APPPresentationMode);
        break;
      case MenuItemsTag::Exit:
        break;
    }
  }
}
