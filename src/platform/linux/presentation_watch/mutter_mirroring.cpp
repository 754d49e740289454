#include "platform/linux/presentation_watch/mutter_mirroring.h"

#include <QDBusServiceWatcher>

#include "platform/linux/dbus/bus_call.h"
#include "platform/linux/presentation_watch/bus_signal_relay.h"

namespace Platform::Linux {
namespace {

const QString kPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
const QString kInterface = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kSignal = QStringLiteral("MonitorsChanged");

}  // namespace

MutterMirroring::MutterMirroring(QDBusConnection connection, DebugLog& debugLog)
    : mConnection(std::move(connection)), mDebugLog(debugLog) {
  if (!mConnection.isConnected()) return;
  const QString name = QString::fromLatin1(kName);
  // Given a well-known name, QtDBus passes on only the signals of its owner at the time.
  mRelay = std::make_unique<BusSignalRelay>([this] { MonitorsChanged(); });
  mConnection.connect(name, kPath, kInterface, kSignal, mRelay.get(), SLOT(Receive()));
  mWatch = std::make_unique<QDBusServiceWatcher>(name, mConnection,
                                                 QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(mWatch.get(), &QDBusServiceWatcher::serviceOwnerChanged, &mContext,
                   [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                     if (!oldOwner.isEmpty()) OwnerVanished();
                     if (!newOwner.isEmpty()) OwnerAppeared(newOwner);
                   });
  // The owner at the start; a change after this question comes after its answer.
  CallLater(mConnection, BusMethod(QStringLiteral("GetNameOwner"), {name}), mContext,
            [this](const QDBusMessage& reply) {
              if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"s") {
                OwnerAppeared(reply.arguments().at(0).toString());
              }
            });
}

MutterMirroring::~MutterMirroring() {
  if (mRelay) {
    mConnection.disconnect(QString::fromLatin1(kName), kPath, kInterface, kSignal, mRelay.get(),
                           SLOT(Receive()));
  }
}

void MutterMirroring::SetEventReceiver(PresentationEvents* receiver) {
  mReceiver = receiver;
  if (mReceiver == nullptr) return;
  for (const PresentationId mirror : mMirrors.GoingOn()) mReceiver->PresentationStarted(mirror);
}

void MutterMirroring::OwnerAppeared(const QString& owner) {
  // The owner at the start may be reported twice: by the question and by the watch.
  if (owner == mOwner) return;
  mOwner = owner;
  ++mOwnerCount;
  mAsking = false;
  mReadable = true;
  Ask();
}

void MutterMirroring::OwnerVanished() {
  if (mOwner.isEmpty()) return;
  mOwner.clear();
  ++mOwnerCount;
  mAsking = false;
  Show({});
}

void MutterMirroring::MonitorsChanged() {
  if (mOwner.isEmpty()) return;  // asked as soon as the owner is known
  if (mAsking) {
    mStale = true;
  } else {
    Ask();
  }
}

void MutterMirroring::Ask() {
  QDBusMessage question =
      QDBusMessage::createMethodCall(mOwner, kPath, kInterface, QStringLiteral("GetCurrentState"));
  question.setAutoStartService(false);
  mAsking = true;
  mStale = false;
  CallLater(mConnection, question, mContext,
            [this, asked = mOwnerCount](const QDBusMessage& reply) {
              if (asked == mOwnerCount) Answered(reply);
            });
}

void MutterMirroring::Answered(const QDBusMessage& reply) {
  mAsking = false;
  if (mStale) {
    Ask();
    return;
  }
  // An error, mostly mutter on its way out: what it showed last stays until it has gone.
  if (reply.type() != QDBusMessage::ReplyMessage) return;
  const std::optional<std::vector<MirrorSet>> mirrors = DisplayConfigMirrors(reply);
  if (!mirrors) {
    // Told once, not at every change that an owner who answers so reports.
    if (mReadable) {
      mDebugLog.Write(
          "The display configuration's answer could not be read: mirrored displays "
          "are not seen until it can.");
    }
    mReadable = false;
    return;
  }
  mReadable = true;
  Show(*mirrors);
}

void MutterMirroring::Show(const std::vector<MirrorSet>& mirrors) {
  mMirrors.Report(mMirrors.Update(mirrors), mReceiver);
}

}  // namespace Platform::Linux
