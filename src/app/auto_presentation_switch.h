#pragma once

#include <chrono>
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/app.h"
#include "platform/debug_log.h"
#include "platform/mode_request.h"
#include "platform/presentation_watcher.h"
#include "platform/timers.h"

// Switches presentation mode on by itself when a presentation starts or the screen is shared,
// where the user has set the option for it, and off again once the presentations and shares that
// keep it on have ended. A mode that somebody else switched, by the menu, the command line or
// D-Bus, is theirs: it is left alone until it is off again.
class AutoPresentationSwitch {
 public:
  // How long a start or an end must hold before it counts: a slide show that opens a full-screen
  // window in passing, or an output that flickers while it is set up, does not switch twice.
  static constexpr std::chrono::milliseconds kHold{1000};

  // Watches presentations from now on, and shares while their option is set (a share watcher
  // may connect to a service of the desktop: it is given no receiver while the option is unset),
  // and hears of every switch of the application's mode and every save of the options. The
  // application, the watchers and the timers outlive it.
  AutoPresentationSwitch(App& app, Platform::PresentationWatcher& presentations,
                         Platform::PresentationWatcher& shares, Platform::Timers& timers,
                         Platform::DebugLog& debugLog);
  ~AutoPresentationSwitch();
  AutoPresentationSwitch(const AutoPresentationSwitch&) = delete;
  AutoPresentationSwitch& operator=(const AutoPresentationSwitch&) = delete;

 private:
  // What switches the mode on: RequestSource::Presentation or RequestSource::Share.
  using Trigger = Platform::RequestSource;

  // A presentation or a share; each watcher numbers its own.
  struct Watched {
    Trigger trigger;
    Platform::PresentationId id;
    auto operator<=>(const Watched&) const = default;
  };

  // Hands one watcher's reports on, told apart from the other's.
  class Relay : public Platform::PresentationEvents {
   public:
    Relay(AutoPresentationSwitch& owner, Trigger trigger) : mOwner(owner), mTrigger(trigger) {}
    void PresentationStarted(Platform::PresentationId id) override {
      mOwner.Started({mTrigger, id});
    }
    void PresentationEnded(Platform::PresentationId id) override { mOwner.Ended({mTrigger, id}); }

   private:
    AutoPresentationSwitch& mOwner;
    Trigger mTrigger;
  };

  // A start or an end that has not held yet.
  struct Change {
    bool start;
    std::unique_ptr<Platform::Timer> timer;
  };

  void Started(Watched watched);
  void Ended(Watched watched);
  void Held(Watched watched);
  void StartHeld(Watched watched);
  void EndHeld(Watched watched);
  void FollowShareOption();
  void ForgetShares();
  void ModeDecided(bool on, Platform::RequestSource source, bool switched);
  void Ask(Platform::ModeRequest request, Trigger trigger);
  void Answered(bool done);
  void SwitchOffWhenNothingHoldsIt();
  bool StartWaiting() const;
  // The trigger to switch on for, of those holding whose option is set, if any. A share wins: a
  // mode switched on for it leaves the other applications on the screen.
  std::optional<Trigger> HoldingTrigger() const;

  App& mApp;
  Platform::PresentationWatcher& mPresentations;
  Platform::PresentationWatcher& mShares;
  Platform::Timers& mTimers;
  Platform::DebugLog& mDebugLog;
  Relay mPresentationRelay{*this, Trigger::Presentation};
  Relay mShareRelay{*this, Trigger::Share};
  bool mWatchingShares = false;
  std::map<Watched, Change> mChanges;
  // Presentations and shares whose start has held and whose end has not.
  std::set<Watched> mGoingOn;
  // Those of them that keep Plovix's own switch on: the ones that switched it on and the ones
  // that started while it was on.
  std::set<Watched> mHolding;
  // What ended last among those holding: the switch off is told as its end.
  Trigger mLastEnded = Trigger::Presentation;
  // The mode is on because Plovix switched it on, and nobody has switched it since.
  bool mOwned = false;
  // A request of Plovix's own has not been answered yet.
  bool mAsking = false;
  // What an answer that comes after this object has gone reaches: nothing.
  std::shared_ptr<AutoPresentationSwitch*> mSelf;
};
