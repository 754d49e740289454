/*
 * Pairs each presentation action and its on flag with the matching fixed text from ScriptTexts. It
 * hands the engine a ScriptId made of that action and flag, together with the text, through
 * RunAppleScript.
 */
#include "actions/p_script_runner.h"

#include "actions/script_texts.h"

namespace PModule {

using Platform::PresentationAction;

void PScriptRunner::RunAppleScript(Platform::ScriptId id, std::string_view source) {
  mEngine.Run(id, source);
}

void PScriptRunner::DisableNotifications(bool on) {
  RunAppleScript({PresentationAction::DisableNotifications, on},
                 on ? ScriptTexts::kDoNotDisturbOn : ScriptTexts::kDoNotDisturbOff);
}

void PScriptRunner::HideActiveApps(bool on) {
  RunAppleScript({PresentationAction::HideActiveApps, on},
                 on ? ScriptTexts::kHideVisibleApplications : ScriptTexts::kShowAllApplications);
}

void PScriptRunner::HideDesktopIcons(bool on) {
  RunAppleScript({PresentationAction::HideDesktopIcons, on},
                 on ? ScriptTexts::kDesktopIconsOff : ScriptTexts::kDesktopIconsOn);
}

}  // namespace PModule
