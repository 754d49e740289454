#include "app/auto_presentation_switch.h"

#include "preferences/option.h"
#include "preferences/option_reader.h"
#include "preferences/preferences_module.h"

using Platform::ModeRequest;
using Platform::RequestSource;

namespace {

bool OptionIsOn() {
  return PreferencesModule::Preferences &&
         PreferencesModule::ReadOption(*PreferencesModule::Preferences,
                                       PreferencesModule::Options::AutoPresentationMode);
}

}  // namespace

AutoPresentationSwitch::AutoPresentationSwitch(App& app, Platform::PresentationWatcher& watcher,
                                               Platform::Timers& timers,
                                               Platform::DebugLog& debugLog)
    : mApp(app),
      mWatcher(watcher),
      mTimers(timers),
      mDebugLog(debugLog),
      mSelf(std::make_shared<AutoPresentationSwitch*>(this)) {
  mApp.OnPresentationModeDecided(
      [this](bool on, RequestSource source, bool switched) { ModeDecided(on, source, switched); });
  mWatcher.SetEventReceiver(this);
}

AutoPresentationSwitch::~AutoPresentationSwitch() {
  mWatcher.SetEventReceiver(nullptr);
  mApp.OnPresentationModeDecided({});
}

void AutoPresentationSwitch::PresentationStarted(Platform::PresentationId presentation) {
  if (const auto change = mChanges.find(presentation); change != mChanges.end()) {
    // An end that did not hold counts for nothing: the presentation goes on as before.
    if (!change->second.start) mChanges.erase(change);
    return;
  }
  if (mGoingOn.contains(presentation)) return;
  mChanges.emplace(
      presentation,
      Change{true, mTimers.After(kHold, [this, presentation] { Held(presentation); })});
}

void AutoPresentationSwitch::PresentationEnded(Platform::PresentationId presentation) {
  if (const auto change = mChanges.find(presentation); change != mChanges.end()) {
    // A start that did not hold counts for nothing; a switch off that waited for it may go on.
    if (change->second.start) {
      mChanges.erase(change);
      SwitchOffWhenNothingHoldsIt();
    }
    return;
  }
  if (!mGoingOn.contains(presentation)) return;
  mChanges.emplace(
      presentation,
      Change{false, mTimers.After(kHold, [this, presentation] { Held(presentation); })});
}

void AutoPresentationSwitch::Held(Platform::PresentationId presentation) {
  const bool start = mChanges.at(presentation).start;
  mChanges.erase(presentation);
  if (start) {
    StartHeld(presentation);
  } else {
    EndHeld(presentation);
  }
}

void AutoPresentationSwitch::StartHeld(Platform::PresentationId presentation) {
  mGoingOn.insert(presentation);
  // While an answer is awaited, whether the presentation counts is decided by the answer.
  if (mOwned || mAsking) {
    mHolding.insert(presentation);
    return;
  }
  if (mApp.APPPresentationMode || !OptionIsOn()) return;
  mHolding.insert(presentation);
  Ask(ModeRequest::Activate);
}

void AutoPresentationSwitch::EndHeld(Platform::PresentationId presentation) {
  mGoingOn.erase(presentation);
  mHolding.erase(presentation);
  SwitchOffWhenNothingHoldsIt();
}

void AutoPresentationSwitch::SwitchOffWhenNothingHoldsIt() {
  // A start that has not held yet may be the presentation coming back (an output set up anew):
  // the switch off waits for it.
  if (!mOwned || mAsking || !mHolding.empty() || StartWaiting()) return;
  Ask(ModeRequest::Deactivate);
}

bool AutoPresentationSwitch::StartWaiting() const {
  for (const auto& [presentation, change] : mChanges) {
    if (change.start) return true;
  }
  return false;
}

void AutoPresentationSwitch::Ask(ModeRequest request) {
  mAsking = true;
  mApp.RequestPresentationMode(request, RequestSource::Presentation,
                               [self = std::weak_ptr<AutoPresentationSwitch*>(mSelf)](bool done) {
                                 if (const auto alive = self.lock()) (*alive)->Answered(done);
                               });
}

void AutoPresentationSwitch::ModeDecided(bool on, RequestSource source, bool switched) {
  if (source == RequestSource::Presentation) {
    // Its own request found the mode as it asked: whoever made it so holds it.
    if (!switched) return;
    mOwned = on;
    mDebugLog.Write(on ? "Presentation mode switched on: a presentation started."
                       : "Presentation mode switched off: the presentation ended.");
    return;
  }
  // Somebody else switched, or asked for the mode as it is: the mode is theirs, and a request of
  // Plovix's own that still waits was asked for against a mode they have decided.
  mOwned = false;
  mHolding.clear();
  if (mAsking) mApp.WithdrawRequests(RequestSource::Presentation);
}

void AutoPresentationSwitch::Answered(bool done) {
  mAsking = false;
  if (!done) {
    // Withdrawn, or a switch failed: the mode is left to the user rather than switched again.
    mOwned = false;
    mHolding.clear();
    return;
  }
  if (mOwned) {
    // The presentations may have ended while the switch on ran.
    SwitchOffWhenNothingHoldsIt();
    return;
  }
  // The mode was already on by somebody else's switch, or Plovix has just switched it off while
  // presentations started; these want it on again.
  if (!mApp.APPPresentationMode && !mHolding.empty() && OptionIsOn()) {
    Ask(ModeRequest::Activate);
  } else {
    mHolding.clear();
  }
}
