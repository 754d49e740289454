#pragma once

#include "platform/mode_request.h"

namespace Platform {

// The running Plovix of the same user, as another process of Plovix's reaches it.
class PlovixRemote {
 public:
  // Unreachable: this process has no way to reach a Plovix at all (no session bus). BusSilent:
  // there is a session bus, and it gave no answer in time (a hung bus daemon).
  enum class Answer { Done, NotRunning, Failed, Unreachable, BusSilent };
  enum class Start { Answers, Ended, NoAnswer };
  // The mode where the answer is Done.
  struct ModeReading {
    Answer answer;
    bool on = false;
  };

  virtual ~PlovixRemote() = default;

  // Whether this system can tell the running Plovix's mode at all.
  virtual bool CanTellMode() const = 0;
  // The running Plovix's presentation mode; NotRunning only where no Plovix is there, Failed where
  // one is there and gave no answer (busy past the bus's limit, say).
  virtual ModeReading Mode() = 0;
  // Hands the request to the running Plovix and waits for its answer.
  virtual Answer Ask(ModeRequest request) = 0;
  // Starts Plovix as a process of its own, detached from this one, and waits until it answers,
  // it ends, or 10 seconds have passed.
  virtual Start StartPlovix() = 0;
};

}  // namespace Platform
