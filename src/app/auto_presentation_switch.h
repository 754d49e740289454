#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <set>

#include "app/app.h"
#include "platform/debug_log.h"
#include "platform/mode_request.h"
#include "platform/presentation_watcher.h"
#include "platform/timers.h"

// Switches presentation mode on by itself when a presentation starts, where the user has set the
// option, and off again once the presentations that keep it on have ended. A mode that somebody
// else switched, by the menu, the command line or D-Bus, is theirs: it is left alone until it is
// off again.
class AutoPresentationSwitch : public Platform::PresentationEvents {
 public:
  // How long a start or an end must hold before it counts: a slide show that opens a full-screen
  // window in passing, or an output that flickers while it is set up, does not switch twice.
  static constexpr std::chrono::milliseconds kHold{1000};

  // Watches from now on, and hears of every switch of the application's mode. The application,
  // the watcher and the timers outlive it.
  AutoPresentationSwitch(App& app, Platform::PresentationWatcher& watcher, Platform::Timers& timers,
                         Platform::DebugLog& debugLog);
  ~AutoPresentationSwitch() override;
  AutoPresentationSwitch(const AutoPresentationSwitch&) = delete;
  AutoPresentationSwitch& operator=(const AutoPresentationSwitch&) = delete;

  void PresentationStarted(Platform::PresentationId presentation) override;
  void PresentationEnded(Platform::PresentationId presentation) override;

 private:
  // A start or an end that has not held yet.
  struct Change {
    bool start;
    std::unique_ptr<Platform::Timer> timer;
  };

  void Held(Platform::PresentationId presentation);
  void StartHeld(Platform::PresentationId presentation);
  void EndHeld(Platform::PresentationId presentation);
  void ModeDecided(bool on, Platform::RequestSource source, bool switched);
  void Ask(Platform::ModeRequest request);
  void Answered(bool done);
  void SwitchOffWhenNothingHoldsIt();
  bool StartWaiting() const;

  App& mApp;
  Platform::PresentationWatcher& mWatcher;
  Platform::Timers& mTimers;
  Platform::DebugLog& mDebugLog;
  std::map<Platform::PresentationId, Change> mChanges;
  // Presentations whose start has held and whose end has not.
  std::set<Platform::PresentationId> mGoingOn;
  // Those of them that keep Plovix's own switch on: the ones that switched it on and the ones
  // that started while it was on.
  std::set<Platform::PresentationId> mHolding;
  // The mode is on because Plovix switched it on, and nobody has switched it since.
  bool mOwned = false;
  // A request of Plovix's own has not been answered yet.
  bool mAsking = false;
  // What an answer that comes after this object has gone reaches: nothing.
  std::shared_ptr<AutoPresentationSwitch*> mSelf;
};
