#include "platform/linux/status_notifier/status_notifier_item.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <optional>

#include "platform/linux/dbus/bus_call.h"
#include "platform/linux/dbus/exported_object.h"
#include "platform/linux/status_notifier/dbus_menu_layout.h"
#include "platform/linux/status_notifier/status_notifier_interfaces.h"
#include "platform/linux/status_notifier/status_notifier_types.h"

namespace Platform::Linux {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kMenuPath = QStringLiteral("/MenuBar");
// Registering waits at most this long for the panel, so a stuck panel cannot freeze Plovix.
constexpr int kRegisterTimeoutMs = 2000;

void InvalidId(const Invocation& invocation, int id) {
  invocation.Fail(QDBusError::InvalidArgs, QStringLiteral("No menu entry with id %1").arg(id));
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::string id, std::string title,
                                       StatusNotifierSource& source,
                                       std::function<void(bool)> registeredChanged)
    : StatusNotifierItem(QDBusConnection::sessionBus(), std::move(id), std::move(title), source,
                         std::move(registeredChanged)) {}

StatusNotifierItem::StatusNotifierItem(QDBusConnection connection, std::string id,
                                       std::string title, StatusNotifierSource& source,
                                       std::function<void(bool)> registeredChanged)
    : mId(std::move(id)),
      mTitle(std::move(title)),
      mSource(source),
      mRegisteredChanged(std::move(registeredChanged)),
      mConnection(std::move(connection)),
      mCallerCheck(mConnection) {
  if (!mConnection.isConnected()) return;
  RegisterStatusNotifierTypes();
  mItemObject = std::make_unique<ExportedObject>(
      QString::fromUtf8(kItemInterfaceXml),
      [this](const QString& method, const Invocation& invocation) {
        OnItemCall(method, invocation);
      },
      [this](const QString& property) { return ItemProperty(property); });
  mMenuObject = std::make_unique<ExportedObject>(
      QString::fromUtf8(kMenuInterfaceXml),
      [this](const QString& method, const Invocation& invocation) {
        OnMenuCall(method, invocation);
      },
      [](const QString& property) -> QVariant {
        if (property == u"Version") return 3U;
        if (property == u"TextDirection") return QStringLiteral("ltr");
        if (property == u"Status") return QStringLiteral("normal");
        return QStringList();  // IconThemePath
      });
  mConnection.registerVirtualObject(kItemPath, mItemObject.get());
  mConnection.registerVirtualObject(kMenuPath, mMenuObject.get());
  // The name that hosts look for; they also accept the unique name if it is taken.
  mService = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(::getpid());
  const QDBusMessage request =
      BusMethod(QStringLiteral("RequestName"), {mService, 4U /* DO_NOT_QUEUE */});
  // The watcher present now is registered with at once, so the first answer is known before the
  // menu is placed; later ones as they come.
  const QDBusMessage owner =
      mConnection.call(BusMethod(QStringLiteral("GetNameOwner"), {kWatcher}));
  // An error has a text too: only a reply names the watcher.
  if (owner.type() == QDBusMessage::ReplyMessage) {
    TakeName(mConnection.call(request));
    mWatcherOwner = owner.arguments()[0].toString();
    mRegistered = RegisterNow();
  } else {
    // No panel to register with: the start need not wait for the name. Its answer comes before
    // any news of a watcher, as the bus answers in order.
    CallLater(mConnection, request, mContext,
              [this](const QDBusMessage& reply) { TakeName(reply); });
  }
  WatchWatcher();
}

void StatusNotifierItem::TakeName(const QDBusMessage& reply) {
  if (reply.signature() != u"u" || reply.arguments()[0].toUInt() != 1 /* PRIMARY_OWNER */) {
    mService = mConnection.baseService();
  }
}

StatusNotifierItem::~StatusNotifierItem() {
  if (!mItemObject) return;
  mWatch.reset();
  mConnection.unregisterObject(kItemPath);
  mConnection.unregisterObject(kMenuPath);
  // The shared connection outlives the item: the panel learns that it has gone by its name.
  mConnection.send(BusMethod(QStringLiteral("ReleaseName"), {mService}));
}

void StatusNotifierItem::WatchWatcher() {
  mWatch = std::make_unique<QDBusServiceWatcher>(kWatcher, mConnection,
                                                 QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(mWatch.get(), &QDBusServiceWatcher::serviceOwnerChanged, &mContext,
                   [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                     if (!oldOwner.isEmpty()) OnWatcherVanished();
                     if (!newOwner.isEmpty()) OnWatcherAppeared(newOwner);
                   });
  // A change between the constructor's look and the watch shows in the watch's first answer,
  // which arrives in order with the changes after it.
  CallLater(mConnection, BusMethod(QStringLiteral("GetNameOwner"), {kWatcher}), mContext,
            [this](const QDBusMessage& reply) {
              if (reply.type() == QDBusMessage::ReplyMessage) {
                OnWatcherAppeared(reply.arguments()[0].toString());
              } else {
                OnWatcherVanished();
              }
            });
}

void StatusNotifierItem::OnWatcherAppeared(const QString& owner) {
  // The watcher registered with in the constructor is reported too.
  if (mRegistered && mWatcherOwner == owner) return;
  mWatcherOwner = owner;
  SetRegistered(RegisterNow());
}

void StatusNotifierItem::OnWatcherVanished() {
  mWatcherOwner.clear();
  SetRegistered(false);
}

bool StatusNotifierItem::RegisterNow() {
  QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher,
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  call << mService;
  return mConnection.call(call, QDBus::Block, kRegisterTimeoutMs).type() ==
         QDBusMessage::ReplyMessage;
}

void StatusNotifierItem::SetRegistered(bool registered) {
  if (registered == mRegistered) return;
  mRegistered = registered;
  if (mRegisteredChanged) mRegisteredChanged(registered);
}

void StatusNotifierItem::Emit(const QString& path, const QString& interface, const QString& signal,
                              const QList<QVariant>& arguments) {
  if (!mItemObject) return;
  QDBusMessage message = QDBusMessage::createSignal(path, interface, signal);
  message.setArguments(arguments);
  mConnection.send(message);
}

void StatusNotifierItem::SetIcon(std::vector<IconPixmap> sizes) {
  mIcon = std::move(sizes);
  mMakeIcon = nullptr;
  Emit(kItemPath, kItemInterface, QStringLiteral("NewIcon"));
}

void StatusNotifierItem::SetIconLazily(std::function<std::vector<IconPixmap>()> makeSizes) {
  mIcon.clear();
  mMakeIcon = std::move(makeSizes);
  Emit(kItemPath, kItemInterface, QStringLiteral("NewIcon"));
}

void StatusNotifierItem::SetToolTip(const std::string& text) {
  mToolTip = text;
  Emit(kItemPath, kItemInterface, QStringLiteral("NewToolTip"));
}

void StatusNotifierItem::MenuChanged() {
  ++mRevision;
  Emit(kMenuPath, kMenuInterface, QStringLiteral("LayoutUpdated"), {mRevision, kDBusMenuRoot});
}

QList<DBusPixmap> StatusNotifierItem::Icon() const {
  if (mMakeIcon) {
    mIcon = mMakeIcon();
    mMakeIcon = nullptr;
  }
  QList<DBusPixmap> icon;
  for (const auto& size : mIcon) {
    icon.push_back({size.width, size.height,
                    QByteArray(reinterpret_cast<const char*>(size.argb.data()),
                               static_cast<qsizetype>(size.argb.size()))});
  }
  return icon;
}

QVariant StatusNotifierItem::ItemProperty(const QString& property) const {
  if (property == u"Category") return QStringLiteral("ApplicationStatus");
  if (property == u"Id") return QString::fromStdString(mId);
  if (property == u"Title") return QString::fromStdString(mTitle);
  if (property == u"Status") return QStringLiteral("Active");
  if (property == u"WindowId") return 0;
  if (property == u"IconPixmap") return QVariant::fromValue(Icon());
  if (property == u"OverlayIconPixmap" || property == u"AttentionIconPixmap") {
    return QVariant::fromValue(QList<DBusPixmap>());
  }
  if (property == u"ToolTip") {
    // The text is the whole tool tip: hosts show a title in bold and a text below it.
    return QVariant::fromValue(DBusToolTip{{}, {}, QString::fromStdString(mToolTip), {}});
  }
  if (property == u"ItemIsMenu") return true;
  if (property == u"Menu") return QVariant::fromValue(QDBusObjectPath(kMenuPath));
  return QString();  // the icon names: Plovix's icons are pixmaps
}

void StatusNotifierItem::OnItemCall(const QString& method, const Invocation& invocation) {
  // Answered at once, so that no call is kept while the bus is asked about its caller.
  invocation.Return();
  if (method != u"ContextMenu" && method != u"Activate") return;
  const QList<QVariant> arguments = invocation.Arguments();
  const int x = arguments[0].toInt();
  const int y = arguments[1].toInt();
  mCallerCheck.IfFromOwnUser(invocation, [this, contextMenu = method == u"ContextMenu", x, y] {
    // A panel that cannot draw the exported menu asks for it; one that does not honour
    // ItemIsMenu passes a left click on.
    if (contextMenu) {
      mSource.PopUpMenu(x, y);
    } else {
      mSource.Activate(x, y);
    }
  });
}

void StatusNotifierItem::OnMenuCall(const QString& method, const Invocation& invocation) {
  const std::vector<ExportedEntry> entries = mSource.Entries();
  const QList<QVariant> arguments = invocation.Arguments();
  std::size_t index = 0;
  if (method == u"GetLayout") {
    const int parent = arguments[0].toInt();
    if (parent != kDBusMenuRoot && !DBusMenuIndex(parent, entries.size(), index)) {
      InvalidId(invocation, parent);
      return;
    }
    invocation.Return(
        {mRevision, QVariant::fromValue(DBusMenuLayout(entries, parent, arguments[1].toInt()))});
  } else if (method == u"GetGroupProperties") {
    const auto ids = qdbus_cast<QList<int>>(arguments[0]);
    QList<DBusMenuEntryProperties> properties;
    for (std::size_t i = 0; ids.isEmpty() && i < entries.size(); ++i) {
      properties.push_back({DBusMenuId(i), DBusMenuProperties(entries[i])});
    }
    for (const int id : ids) {
      if (DBusMenuIndex(id, entries.size(), index)) {
        properties.push_back({id, DBusMenuProperties(entries[index])});
      }
    }
    invocation.Return({QVariant::fromValue(properties)});
  } else if (method == u"GetProperty") {
    const int id = arguments[0].toInt();
    if (!DBusMenuIndex(id, entries.size(), index)) {
      InvalidId(invocation, id);
      return;
    }
    const QString property = arguments[1].toString();
    const QVariant value = DBusMenuProperties(entries[index]).Value(property);
    if (!value.isValid()) {
      invocation.Fail(QDBusError::InvalidArgs, QStringLiteral("No property ") + property);
      return;
    }
    invocation.Return({QVariant::fromValue(QDBusVariant(value))});
  } else if (method == u"Event") {
    MenuEvent(invocation, entries);
  } else if (method == u"EventGroup") {
    MenuEventGroup(invocation, entries);
  } else if (method == u"AboutToShow") {
    invocation.Return({false});
  } else if (method == u"AboutToShowGroup") {
    invocation.Return({QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())});
  }
}

// A click is answered when it comes and carried out once its caller is known to be the user's own;
// another user's program gets the same answer, and nothing happens.
void StatusNotifierItem::MenuEvent(const Invocation& invocation,
                                   const std::vector<ExportedEntry>& entries) {
  const QList<QVariant> arguments = invocation.Arguments();
  const int id = arguments[0].toInt();
  std::size_t index = 0;
  if (!DBusMenuIndex(id, entries.size(), index)) {
    InvalidId(invocation, id);
    return;
  }
  std::optional<std::size_t> chosen;
  if (arguments[1].toString() == u"clicked") chosen = index;
  invocation.Return();
  ChooseIfFromOwnUser(invocation, chosen);
}

void StatusNotifierItem::MenuEventGroup(const Invocation& invocation,
                                        const std::vector<ExportedEntry>& entries) {
  QList<int> errors;
  std::optional<std::size_t> chosen;
  std::size_t index = 0;
  for (const DBusMenuEvent& event : qdbus_cast<QList<DBusMenuEvent>>(invocation.Arguments()[0])) {
    if (!DBusMenuIndex(event.id, entries.size(), index)) {
      errors.push_back(event.id);
    } else if (event.eventId == u"clicked" && !chosen) {
      chosen = index;  // the later clicks of a group are dropped, as ChooseSoon drops them
    }
  }
  invocation.Return({QVariant::fromValue(errors)});
  ChooseIfFromOwnUser(invocation, chosen);
}

// The panel has its answer before the choice runs: it may open a window or a message box.
void StatusNotifierItem::ChooseIfFromOwnUser(const Invocation& invocation,
                                             std::optional<std::size_t> chosen) {
  if (!chosen) return;
  mCallerCheck.IfFromOwnUser(invocation, [this, index = *chosen] { ChooseSoon(index); });
}

// A panel sends one click per choice. A client that sends many at once (an EventGroup, a burst
// of Event calls) would otherwise switch presentation mode as often, each switch a round of calls
// to the desktop's services, and the menu would not answer until all were done.
void StatusNotifierItem::ChooseSoon(std::size_t index) {
  if (mChoicePending) return;
  mChoicePending = true;
  mChoice = index;
  QMetaObject::invokeMethod(
      &mContext,
      [this] {
        mChoicePending = false;
        mSource.Choose(mChoice);
      },
      Qt::QueuedConnection);
}

}  // namespace Platform::Linux
