#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/glib_pointers.h"
#include "platform/linux/status_notifier/status_notifier_source.h"

namespace Platform::Linux {

// The status icon as a StatusNotifierItem with its menu exported over com.canonical.dbusmenu,
// the way the panels of KDE Plasma, GNOME (AppIndicator), Xfce, MATE and Cinnamon show tray
// items. It says it is a menu (ItemIsMenu), so a left click in the panel opens the exported menu
// at the icon, drawn by the panel. It registers with the panel's StatusNotifierWatcher as soon as
// one is on the session bus, also when the panel starts or restarts after Plovix, and tells
// whether it is registered. It runs on GLib's main context, which Qt's event loop drives.
class StatusNotifierItem {
 public:
  StatusNotifierItem(std::string id, std::string title, StatusNotifierSource& source,
                     std::function<void(bool registered)> registeredChanged);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  bool Registered() const { return mRegistered; }
  void SetIcon(std::vector<IconPixmap> sizes);
  void SetToolTip(const std::string& text);
  // The source's entries have changed: the panel reads the menu again.
  void MenuChanged();

 private:
  static void OnItemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* property, GError** error, gpointer self);
  static void OnMenuCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnMenuProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* property, GError** error, gpointer self);
  static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self);

  // Registers with the watcher on the bus now; whether it took the item.
  bool RegisterNow();
  void SetRegistered(bool registered);
  void Emit(const char* path, const char* interface, const char* signal, GVariant* parameters);
  GVariant* Icon() const;
  void MenuEvent(GVariant* parameters, const std::vector<ExportedEntry>& entries,
                 GDBusMethodInvocation* invocation);
  // Chooses the entry once the calls that have come in so far are answered; further clicks
  // until then are dropped.
  void ChooseSoon(std::size_t index);
  static gboolean OnChoose(gpointer self);

  std::string mId;
  std::string mTitle;
  std::string mToolTip;
  std::string mService;
  StatusNotifierSource& mSource;
  std::function<void(bool)> mRegisteredChanged;
  std::vector<IconPixmap> mIcon;
  GObjectPtr<GDBusConnection> mConnection;
  unsigned mItemObject = 0;
  unsigned mMenuObject = 0;
  unsigned mWatch = 0;
  unsigned mRevision = 1;
  bool mRegistered = false;
  std::string mWatcherOwner;  // the unique name of the watcher registered with
  GMainContext* mContext;     // where the D-Bus calls are answered
  GSource* mPendingChoice = nullptr;
  std::size_t mChoice = 0;
};

}  // namespace Platform::Linux
