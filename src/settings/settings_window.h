/*
 * Declares the settings window: public accessors for each control, the action handlers the
 * controls call, and the window's open state. The private part holds the construction steps and
 * the control pointers they fill. The constructor fills every control pointer, so the accessors
 * dereference them without checks once it returns.
 */
#pragma once

#include <memory>

#include "platform/check_box.h"
#include "platform/label.h"
#include "platform/push_button.h"
#include "platform/text_measurer.h"
#include "platform/url_opener.h"
#include "platform/window.h"
#include "platform/windows.h"
#include "preferences/option.h"
#include "settings/app_actions.h"
#include "settings/link_label.h"

namespace Settings {

// The window that edits the five options. A click on a box stores its option and writes the
// preferences file at once; there is no OK or Cancel.
class SettingsWindow {
 public:
  // Builds the window and its controls, sets the boxes from the options and shows it.
  SettingsWindow(AppActions& app, Platform::Windows& windows, Platform::TextMeasurer& measurer,
                 Platform::UrlOpener& urlOpener);
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Each accessor returns a reference to a control this window holds; it stays valid as long as
  // the window does.
  Platform::CheckBox& chkHideDesktopIcons() { return *mChkHideDesktopIcons; }
  Platform::CheckBox& chkDisableNotifications() { return *mChkDisableNotifications; }
  Platform::CheckBox& chkHideActiveApps() { return *mChkHideActiveApps; }
  Platform::Label& lblPresentationOptions() { return *mLblPresentationOptions; }
  Platform::Label& lblAppOptions() { return *mLblAppOptions; }
  Platform::CheckBox& chkLaunchAtLogin() { return *mChkLaunchAtLogin; }
  LinkLabel& lblVisitWebsite() { return *mLblVisitWebsite; }
  Platform::PushButton& btnClose() { return *mBtnClose; }
  Platform::Label& lblAutomatic() { return *mLblAutomatic; }
  Platform::CheckBox& chkAutoPresentationMode() { return *mChkAutoPresentationMode; }
  Platform::CheckBox& chkAutoPresentationModeWhenSharing() {
    return *mChkAutoPresentationModeWhenSharing;
  }

  // Public, so they can be called as if the box were clicked; each stores the box's current state,
  // so set that state first.
  void chkHideDesktopIcons_Action();
  void chkDisableNotifications_Action();
  void chkHideActiveApps_Action();
  void chkLaunchAtLogin_Action();
  void chkAutoPresentationMode_Action();
  void chkAutoPresentationModeWhenSharing_Action();
  void btnClose_Action();

  void Show();
  void Close();
  // False once the window has closed, by its Close button or its title bar.
  bool IsOpen() const { return mOpen; }

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void Event_Open();

  // Adds a box to mWindow and routes its action to the given member function of this window.
  std::shared_ptr<Platform::CheckBox> AddCheckBox(const Platform::ControlProperties& properties,
                                                  void (SettingsWindow::*handler)());
  void StoreOption(const Platform::CheckBox& box, const PreferencesModule::Option& option);

  // Held by reference: the application, the window factory, the measurer and the URL opener must
  // outlive this window.
  AppActions& mApp;
  Platform::Windows& mWindows;
  Platform::TextMeasurer& mMeasurer;
  Platform::UrlOpener& mUrlOpener;
  std::shared_ptr<Platform::Window> mWindow;
  // True from the end of the constructor until the window's closed handler runs.
  bool mOpen = false;

  std::shared_ptr<Platform::CheckBox> mChkHideDesktopIcons;
  std::shared_ptr<Platform::CheckBox> mChkDisableNotifications;
  std::shared_ptr<Platform::CheckBox> mChkHideActiveApps;
  std::shared_ptr<Platform::Label> mLblPresentationOptions;
  std::shared_ptr<Platform::Label> mLblAppOptions;
  std::shared_ptr<Platform::CheckBox> mChkLaunchAtLogin;
  // Owned here alone: LinkLabel cannot be copied, and while it lives it is its label's event
  // receiver, which it unregisters when destroyed.
  std::unique_ptr<LinkLabel> mLblVisitWebsite;
  std::shared_ptr<Platform::PushButton> mBtnClose;
  std::shared_ptr<Platform::Label> mLblAutomatic;
  std::shared_ptr<Platform::CheckBox> mChkAutoPresentationMode;
  std::shared_ptr<Platform::CheckBox> mChkAutoPresentationModeWhenSharing;
};

}  // namespace Settings
