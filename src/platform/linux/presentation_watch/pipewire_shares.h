#pragma once

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/debug_log.h"
#include "platform/presentation_watcher.h"

namespace Platform::Linux {

class PipeWireLibrary;

// The screens shared on a Wayland desktop, seen in PipeWire's graph (see ScreenShares): each
// screen-cast stream of the compositor is a presentation from its appearing to its going. PipeWire
// is opened and connected to only while there is a receiver, on the event loop of the thread that
// made this, where the reports are made too; without a receiver no PipeWire library is mapped.
// Without PipeWire, or when it goes, nothing is shared; it is asked for again now and then.
class PipeWireShares : public PresentationWatcher {
 public:
  static constexpr std::chrono::milliseconds kRetry{1000};

  explicit PipeWireShares(DebugLog& log);
  ~PipeWireShares() override;
  PipeWireShares(const PipeWireShares&) = delete;
  PipeWireShares& operator=(const PipeWireShares&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

 private:
  class Session;

  void Connect();
  void Disconnect();
  // After the session's events at hand: ends what the session has lost and reports the changes.
  void Settle();

  DebugLog& mLog;
  PresentationEvents* mReceiver = nullptr;
  std::unique_ptr<PipeWireLibrary> mLibrary;
  std::unique_ptr<Session> mSession;
  QTimer mRetry;
  // Told once until PipeWire has been heard from again.
  bool mToldOfAbsence = false;
  // The shares going on: their node, and their identity here, never given twice.
  std::map<std::uint32_t, PresentationId> mShares;
  PresentationId mLastPresentation = 0;
};

}  // namespace Platform::Linux
