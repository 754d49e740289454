#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/presentation_watch/display_config_mirrors.h"
#include "platform/linux/presentation_watch/mirror_presentations.h"
#include "platform/presentation_watcher.h"

class QDBusServiceWatcher;

namespace Platform::Linux {

class BusSignalRelay;

// Mirrored displays as GNOME's display server (mutter) sets them up, read from
// org.gnome.Mutter.DisplayConfig on the session bus: each logical monitor that shows its picture
// on more than one monitor is a presentation. Only mutter is heard: the calls go to the name's
// owner, its signals are taken from that owner alone, and every call is asynchronous. Without
// mutter on the bus it reports nothing; what it saw ends when mutter leaves.
class MutterMirroring : public PresentationWatcher {
 public:
  static constexpr const char* kName = "org.gnome.Mutter.DisplayConfig";

  // Reports on the event loop of the thread that creates it.
  MutterMirroring(QDBusConnection connection, DebugLog& debugLog);
  ~MutterMirroring() override;
  MutterMirroring(const MutterMirroring&) = delete;
  MutterMirroring& operator=(const MutterMirroring&) = delete;

  void SetEventReceiver(PresentationEvents* receiver) override;

 private:
  void OwnerAppeared(const QString& owner);
  void OwnerVanished();
  void MonitorsChanged();
  void Ask();
  void Answered(const QDBusMessage& reply);
  void Show(const std::vector<MirrorSet>& mirrors);

  QDBusConnection mConnection;
  DebugLog& mDebugLog;
  PresentationEvents* mReceiver = nullptr;
  QString mOwner;
  // Told apart by the owner they were asked of: an answer of a former owner counts for nothing.
  unsigned mOwnerCount = 0;
  bool mAsking = false;
  // The monitors changed again while a question was out: its answer is already old.
  bool mStale = false;
  bool mReadable = true;
  MirrorPresentations<MirrorSet> mMirrors;
  // Parent of the answers that wait: none reaches this object once it has gone.
  QObject mContext;
  std::unique_ptr<BusSignalRelay> mRelay;
  std::unique_ptr<QDBusServiceWatcher> mWatch;
};

}  // namespace Platform::Linux
