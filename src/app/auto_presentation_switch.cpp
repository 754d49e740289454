#include "app/auto_presentation_switch.h"

#include "preferences/option.h"
#include "preferences/option_reader.h"
#include "preferences/preferences_module.h"

using Platform::ModeRequest;
using Platform::RequestSource;

namespace {

bool OptionIsOn(RequestSource trigger) {
  namespace Options = PreferencesModule::Options;
  return PreferencesModule::Preferences &&
         PreferencesModule::ReadOption(*PreferencesModule::Preferences,
                                       trigger == RequestSource::Share
                                           ? Options::AutoPresentationModeWhenSharing
                                           : Options::AutoPresentationMode);
}

bool IsOwn(RequestSource source) {
  return source == RequestSource::Presentation || source == RequestSource::Share;
}

}  // namespace

AutoPresentationSwitch::AutoPresentationSwitch(App& app,
                                               Platform::PresentationWatcher& presentations,
                                               Platform::PresentationWatcher& shares,
                                               Platform::Timers& timers,
                                               Platform::DebugLog& debugLog)
    : mApp(app),
      mPresentations(presentations),
      mShares(shares),
      mTimers(timers),
      mDebugLog(debugLog),
      mSelf(std::make_shared<AutoPresentationSwitch*>(this)) {
  mApp.OnPresentationModeDecided(
      [this](bool on, RequestSource source, bool switched) { ModeDecided(on, source, switched); });
  mApp.OnOptionsSaved([this] { FollowShareOption(); });
  mPresentations.SetEventReceiver(&mPresentationRelay);
  FollowShareOption();
}

AutoPresentationSwitch::~AutoPresentationSwitch() {
  if (mWatchingShares) mShares.SetEventReceiver(nullptr);
  mPresentations.SetEventReceiver(nullptr);
  mApp.OnOptionsSaved({});
  mApp.OnPresentationModeDecided({});
}

void AutoPresentationSwitch::FollowShareOption() {
  const bool wanted = OptionIsOn(Trigger::Share);
  if (wanted == mWatchingShares) return;
  mWatchingShares = wanted;
  if (wanted) {
    // Shares going on already are reported as started, and count as any other.
    mShares.SetEventReceiver(&mShareRelay);
  } else {
    mShares.SetEventReceiver(nullptr);
    ForgetShares();
  }
}

void AutoPresentationSwitch::ForgetShares() {
  // Their ends will never be heard of: they end now, and a mode that only they kept on goes off.
  const auto isShare = [](const Watched& watched) { return watched.trigger == Trigger::Share; };
  std::erase_if(mChanges, [&](const auto& change) { return isShare(change.first); });
  std::erase_if(mGoingOn, isShare);
  if (std::erase_if(mHolding, isShare) > 0) mLastEnded = Trigger::Share;
  SwitchOffWhenNothingHoldsIt();
}

void AutoPresentationSwitch::Started(Watched watched) {
  if (const auto change = mChanges.find(watched); change != mChanges.end()) {
    // An end that did not hold counts for nothing: the presentation goes on as before.
    if (!change->second.start) mChanges.erase(change);
    return;
  }
  if (mGoingOn.contains(watched)) return;
  mChanges.emplace(watched, Change{true, mTimers.After(kHold, [this, watched] { Held(watched); })});
}

void AutoPresentationSwitch::Ended(Watched watched) {
  if (const auto change = mChanges.find(watched); change != mChanges.end()) {
    // A start that did not hold counts for nothing; a switch off that waited for it may go on.
    if (change->second.start) {
      mChanges.erase(change);
      SwitchOffWhenNothingHoldsIt();
    }
    return;
  }
  if (!mGoingOn.contains(watched)) return;
  mChanges.emplace(watched,
                   Change{false, mTimers.After(kHold, [this, watched] { Held(watched); })});
}

void AutoPresentationSwitch::Held(Watched watched) {
  const bool start = mChanges.at(watched).start;
  mChanges.erase(watched);
  if (start) {
    StartHeld(watched);
  } else {
    EndHeld(watched);
  }
}

void AutoPresentationSwitch::StartHeld(Watched watched) {
  mGoingOn.insert(watched);
  // While an answer is awaited, whether the presentation counts is decided by the answer.
  if (mOwned || mAsking) {
    mHolding.insert(watched);
    return;
  }
  if (mApp.APPPresentationMode || !OptionIsOn(watched.trigger)) return;
  mHolding.insert(watched);
  Ask(ModeRequest::Activate, watched.trigger);
}

void AutoPresentationSwitch::EndHeld(Watched watched) {
  mGoingOn.erase(watched);
  if (mHolding.erase(watched) > 0) mLastEnded = watched.trigger;
  SwitchOffWhenNothingHoldsIt();
}

void AutoPresentationSwitch::SwitchOffWhenNothingHoldsIt() {
  // A start that has not held yet may be the presentation coming back (an output set up anew):
  // the switch off waits for it.
  if (!mOwned || mAsking || !mHolding.empty() || StartWaiting()) return;
  Ask(ModeRequest::Deactivate, mLastEnded);
}

bool AutoPresentationSwitch::StartWaiting() const {
  for (const auto& [watched, change] : mChanges) {
    if (change.start) return true;
  }
  return false;
}

std::optional<AutoPresentationSwitch::Trigger> AutoPresentationSwitch::HoldingTrigger() const {
  std::optional<Trigger> trigger;
  for (const Watched& watched : mHolding) {
    if (!OptionIsOn(watched.trigger)) continue;
    if (watched.trigger == Trigger::Share) return watched.trigger;
    trigger = watched.trigger;
  }
  return trigger;
}

void AutoPresentationSwitch::Ask(ModeRequest request, Trigger trigger) {
  mAsking = true;
  mApp.RequestPresentationMode(request, trigger,
                               [self = std::weak_ptr<AutoPresentationSwitch*>(mSelf)](bool done) {
                                 if (const auto alive = self.lock()) (*alive)->Answered(done);
                               });
}

void AutoPresentationSwitch::ModeDecided(bool on, RequestSource source, bool switched) {
  if (IsOwn(source)) {
    // Its own request found the mode as it asked: whoever made it so holds it.
    if (!switched) return;
    mOwned = on;
    if (source == RequestSource::Share) {
      mDebugLog.Write(on ? "Presentation mode switched on: the screen is shared."
                         : "Presentation mode switched off: the screen is no longer shared.");
    } else {
      mDebugLog.Write(on ? "Presentation mode switched on: a presentation started."
                         : "Presentation mode switched off: the presentation ended.");
    }
    return;
  }
  // Somebody else switched, or asked for the mode as it is: the mode is theirs, and a request of
  // Plovix's own that still waits was asked for against a mode they have decided.
  mOwned = false;
  mHolding.clear();
  if (mAsking) {
    mApp.WithdrawRequests(RequestSource::Presentation);
    mApp.WithdrawRequests(RequestSource::Share);
  }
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
  const std::optional<Trigger> trigger = HoldingTrigger();
  if (!mApp.APPPresentationMode && trigger) {
    Ask(ModeRequest::Activate, *trigger);
  } else {
    mHolding.clear();
  }
}
