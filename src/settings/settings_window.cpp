/*
 * Builds the settings window from the layout functions and ties each check box to one boolean
 * option in the shared preference store. The constructor creates the window, then the controls,
 * then reads every option into its box. Each box's action handler later writes the box's state
 * back into the store through Set and at once asks the application to save. Handlers for options
 * shown in the status menu then refresh that menu. The login handler applies the option to the
 * login items and undoes the stored change when that throws.
 */
#include "settings/settings_window.h"

#include <string>

#include "preferences/option_reader.h"
#include "preferences/preferences_module.h"
#include "settings/settings_window_layout.h"
#include "settings/website.h"

namespace Settings {
namespace {

namespace Options = PreferencesModule::Options;
using PreferencesModule::Preferences;

constexpr Platform::Color kBlack{0, 0, 0};

}  // namespace

SettingsWindow::SettingsWindow(AppActions& app, Platform::Windows& windows,
                               Platform::TextMeasurer& measurer, Platform::UrlOpener& urlOpener)
    : mApp(app), mWindows(windows), mMeasurer(measurer), mUrlOpener(urlOpener) {
  // Order matters: CreateControls adds controls to mWindow, which Layout creates, and Event_Open
  // reads the boxes that CreateControls made.
  Layout();
  CreateControls();
  mLblVisitWebsite->Event_Open();
  Event_Open();
  mOpen = true;
  if (SettingsWindowLayout::Window().visible) mWindow->Show();
}

void SettingsWindow::Layout() {
  mWindow = mWindows.NewWindow(SettingsWindowLayout::Window());
  mWindow->SetClosedHandler([this] { mOpen = false; });
}

void SettingsWindow::CreateControls() {
  _CreateControls0();
}

void SettingsWindow::_CreateControls0() {
  namespace L = SettingsWindowLayout;
  mChkHideDesktopIcons =
      AddCheckBox(L::ChkHideDesktopIcons(), &SettingsWindow::chkHideDesktopIcons_Action);
  mChkDisableNotifications =
      AddCheckBox(L::ChkDisableNotifications(), &SettingsWindow::chkDisableNotifications_Action);
  mChkHideActiveApps =
      AddCheckBox(L::ChkHideActiveApps(), &SettingsWindow::chkHideActiveApps_Action);
  mLblPresentationOptions = mWindow->AddLabel(L::LblPresentationOptions());
  mLblAppOptions = mWindow->AddLabel(L::LblAppOptions());
  mChkLaunchAtLogin = AddCheckBox(L::ChkLaunchAtLogin(), &SettingsWindow::chkLaunchAtLogin_Action);

  mLblVisitWebsite =
      std::make_unique<LinkLabel>(mWindow->AddLabel(L::LblVisitWebsite()), mMeasurer, mUrlOpener);
  mLblVisitWebsite->URL = std::string(kWebsiteUrl);
  // Both colours are black, so hovering or pressing leaves the text's colour as it is; only the
  // underline marks it as a link.
  mLblVisitWebsite->LinkColor = kBlack;
  mLblVisitWebsite->HighlightColor = kBlack;
  mLblVisitWebsite->UnderlineLink = true;

  mBtnClose = mWindow->AddPushButton(L::BtnClose());
  mBtnClose->SetActionHandler([this] { btnClose_Action(); });

  mLblAutomatic = mWindow->AddLabel(L::LblAutomatic());
  mChkAutoPresentationMode =
      AddCheckBox(L::ChkAutoPresentationMode(), &SettingsWindow::chkAutoPresentationMode_Action);
  mChkAutoPresentationModeWhenSharing =
      AddCheckBox(L::ChkAutoPresentationModeWhenSharing(),
                  &SettingsWindow::chkAutoPresentationModeWhenSharing_Action);
}

std::shared_ptr<Platform::CheckBox> SettingsWindow::AddCheckBox(
    const Platform::ControlProperties& properties, void (SettingsWindow::*handler)()) {
  auto box = mWindow->AddCheckBox(properties);
  // The pointer to member is captured by value, so this one helper wires every box to its own
  // handler.
  box->SetActionHandler([this, handler] { (this->*handler)(); });
  return box;
}

void SettingsWindow::Event_Open() {
  // A missing or non-boolean option shows its default, which is not written to the store.
  mChkHideDesktopIcons->SetState(
      PreferencesModule::ReadOptionState(*Preferences, Options::HideDesktopIcons));
  mChkDisableNotifications->SetState(
      PreferencesModule::ReadOptionState(*Preferences, Options::DisableNotifications));
  mChkHideActiveApps->SetState(
      PreferencesModule::ReadOptionState(*Preferences, Options::HideActiveApps));
  mChkLaunchAtLogin->SetState(
      PreferencesModule::ReadOptionState(*Preferences, Options::AppLaunchAtLogin));
  mChkAutoPresentationMode->SetState(
      PreferencesModule::ReadOptionState(*Preferences, Options::AutoPresentationMode));
  mChkAutoPresentationModeWhenSharing->SetState(
      PreferencesModule::ReadOptionState(*Preferences, Options::AutoPresentationModeWhenSharing));
}

// Assignment goes through Prefs::Member and so through Set, which marks the key changed: at the
// next save it wins over a hand edit of the same key.
void SettingsWindow::StoreOption(const Platform::CheckBox& box,
                                 const PreferencesModule::Option& option) {
  (*Preferences)[std::string(option.key)] = box.State() == 1;
  mApp.SavePreferences();
}

void SettingsWindow::chkHideDesktopIcons_Action() {
  StoreOption(*mChkHideDesktopIcons, Options::HideDesktopIcons);
  // Runs after the save, so the menu follows the value just stored.
  mApp.UpdateMenuUI();
}

void SettingsWindow::chkDisableNotifications_Action() {
  StoreOption(*mChkDisableNotifications, Options::DisableNotifications);
  mApp.UpdateMenuUI();
}

void SettingsWindow::chkHideActiveApps_Action() {
  StoreOption(*mChkHideActiveApps, Options::HideActiveApps);
  mApp.UpdateMenuUI();
}

void SettingsWindow::chkLaunchAtLogin_Action() {
  // StoreOption puts box.State() == 1 in the store, and the line below reads it back as enable.
  StoreOption(*mChkLaunchAtLogin, Options::AppLaunchAtLogin);
  // The option has no entry in the status menu; it is applied to the login items instead.
  const bool enable = PreferencesModule::ReadOption(*Preferences, Options::AppLaunchAtLogin);
  try {
    // Example: the user ticks the box, so enable is true; if this throws, the option becomes
    // false, the box shows 0, the file is saved, and the exception goes on to the caller.
    mApp.LaunchAtLogin(enable);
  } catch (...) {
    // The box and the stored option say what the login items hold: a login entry that could not
    // be written (or removed) leaves them as they were, and the failure is told as before.
    (*Preferences)[std::string(Options::AppLaunchAtLogin.key)] = !enable;
    mChkLaunchAtLogin->SetState(enable ? 0 : 1);
    mApp.SavePreferences();
    throw;
  }
}

void SettingsWindow::chkAutoPresentationMode_Action() {
  // Nothing to apply: the switch reads the option when a presentation starts, and the option has
  // no entry in the status menu.
  StoreOption(*mChkAutoPresentationMode, Options::AutoPresentationMode);
}

void SettingsWindow::chkAutoPresentationModeWhenSharing_Action() {
  // As with the presentation switch, nothing is applied here and no menu update is asked for.
  StoreOption(*mChkAutoPresentationModeWhenSharing, Options::AutoPresentationModeWhenSharing);
}

void SettingsWindow::btnClose_Action() {
  Close();
}

void SettingsWindow::Show() {
  mWindow->Show();
}

void SettingsWindow::Close() {
  mWindow->Close();
}

}  // namespace Settings
