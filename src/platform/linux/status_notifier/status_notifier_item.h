#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/dbus/caller_check.h"
#include "platform/linux/status_notifier/status_notifier_source.h"

class QDBusServiceWatcher;

namespace Platform::Linux {

class ExportedObject;
class Invocation;
struct DBusPixmap;

// The status icon as a StatusNotifierItem with its menu exported over com.canonical.dbusmenu,
// the way the panels of KDE Plasma, GNOME (AppIndicator), Xfce, MATE and Cinnamon show tray
// items. It says it is a menu (ItemIsMenu), so a left click in the panel opens the exported menu
// at the icon, drawn by the panel. It registers with the panel's StatusNotifierWatcher as soon as
// one is on the session bus, also when the panel starts or restarts after Plovix, and tells
// whether it is registered. It answers on the event loop of the thread that creates it, over
// QtDBus, which Qt's platform plugin has loaded already.
class StatusNotifierItem {
 public:
  // On the session bus.
  StatusNotifierItem(std::string id, std::string title, StatusNotifierSource& source,
                     std::function<void(bool registered)> registeredChanged);
  StatusNotifierItem(QDBusConnection connection, std::string id, std::string title,
                     StatusNotifierSource& source,
                     std::function<void(bool registered)> registeredChanged);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  bool Registered() const { return mRegistered; }
  void SetIcon(std::vector<IconPixmap> sizes);
  // The sizes are made when a panel first reads them: none may ever ask.
  void SetIconLazily(std::function<std::vector<IconPixmap>()> makeSizes);
  void SetToolTip(const std::string& text);
  // The source's entries have changed: the panel reads the menu again.
  void MenuChanged();

 private:
  void OnItemCall(const QString& method, const Invocation& invocation);
  QVariant ItemProperty(const QString& property) const;
  void OnMenuCall(const QString& method, const Invocation& invocation);
  void MenuEvent(const Invocation& invocation, const std::vector<ExportedEntry>& entries);
  void MenuEventGroup(const Invocation& invocation, const std::vector<ExportedEntry>& entries);
  void ChooseIfFromOwnUser(const Invocation& invocation, std::optional<std::size_t> chosen);
  // Follows the watcher's owner from now on, the one at the start included.
  void WatchWatcher();
  void OnWatcherAppeared(const QString& owner);
  void OnWatcherVanished();

  // Keeps the name requested, or the unique name where the bus did not give it.
  void TakeName(const QDBusMessage& reply);
  // Registers with the watcher on the bus now; whether it took the item.
  bool RegisterNow();
  void SetRegistered(bool registered);
  void Emit(const QString& path, const QString& interface, const QString& signal,
            const QList<QVariant>& arguments = {});
  QList<DBusPixmap> Icon() const;
  // Chooses the entry once the calls that have come in so far are answered; further clicks
  // until then are dropped.
  void ChooseSoon(std::size_t index);

  std::string mId;
  std::string mTitle;
  std::string mToolTip;
  QString mService;
  StatusNotifierSource& mSource;
  std::function<void(bool)> mRegisteredChanged;
  // Made at the first read of the icon, a read being const to the panel.
  mutable std::vector<IconPixmap> mIcon;
  mutable std::function<std::vector<IconPixmap>()> mMakeIcon;
  QDBusConnection mConnection;
  CallerCheck mCallerCheck;
  // Where the watcher's news and the choices arrive; with it go those not yet delivered.
  QObject mContext;
  std::unique_ptr<ExportedObject> mItemObject;
  std::unique_ptr<ExportedObject> mMenuObject;
  std::unique_ptr<QDBusServiceWatcher> mWatch;
  unsigned mRevision = 1;
  bool mRegistered = false;
  QString mWatcherOwner;  // the unique name of the watcher registered with
  bool mChoicePending = false;
  std::size_t mChoice = 0;
};

}  // namespace Platform::Linux
