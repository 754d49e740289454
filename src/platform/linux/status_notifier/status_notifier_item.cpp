#include "platform/linux/status_notifier/status_notifier_item.h"

#include <unistd.h>

#include "platform/linux/status_notifier/dbus_menu_layout.h"

namespace Platform::Linux {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kMenuPath = "/MenuBar";
// Registering waits at most this long for the panel, so a stuck panel cannot freeze Plovix.
constexpr int kRegisterTimeoutMs = 2000;

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
  </interface>
</node>)xml";

GDBusNodeInfo* Introspection() {
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return info;
}

GVariant* NoIcon() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

void InvalidId(GDBusMethodInvocation* invocation, int id) {
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                        "No menu entry with id %d", id);
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::string id, std::string title,
                                       StatusNotifierSource& source,
                                       std::function<void(bool)> registeredChanged)
    : mId(std::move(id)),
      mTitle(std::move(title)),
      mSource(source),
      mRegisteredChanged(std::move(registeredChanged)),
      mContext(g_main_context_ref_thread_default()) {
  mConnection.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!mConnection) return;
  // A lost session bus ends the session, not Plovix on its own.
  g_dbus_connection_set_exit_on_close(mConnection.get(), FALSE);
  static const GDBusInterfaceVTable kItem{
      &StatusNotifierItem::OnItemCall, &StatusNotifierItem::OnItemProperty, nullptr, {}};
  static const GDBusInterfaceVTable kMenu{
      &StatusNotifierItem::OnMenuCall, &StatusNotifierItem::OnMenuProperty, nullptr, {}};
  mItemObject = g_dbus_connection_register_object(
      mConnection.get(), kItemPath,
      g_dbus_node_info_lookup_interface(Introspection(), kItemInterface), &kItem, this, nullptr,
      nullptr);
  mMenuObject = g_dbus_connection_register_object(
      mConnection.get(), kMenuPath,
      g_dbus_node_info_lookup_interface(Introspection(), kMenuInterface), &kMenu, this, nullptr,
      nullptr);
  // The name the specification asks for; hosts also accept the unique name if it is taken.
  mService = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
  const GVariantPtr owned(g_dbus_connection_call_sync(
      mConnection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", mService.c_str(), 4u /* DO_NOT_QUEUE */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  guint32 result = 0;
  if (owned) g_variant_get(owned.get(), "(u)", &result);
  if (result != 1 /* PRIMARY_OWNER */) {
    mService = g_dbus_connection_get_unique_name(mConnection.get());
  }
  // The watcher present now is registered with at once, so the first answer is known before the
  // menu is placed; later ones as they come.
  const GVariantPtr owner(g_dbus_connection_call_sync(
      mConnection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetNameOwner", g_variant_new("(s)", kWatcher), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
      -1, nullptr, nullptr));
  if (owner) {
    const gchar* name = nullptr;
    g_variant_get(owner.get(), "(&s)", &name);
    mWatcherOwner = name;
    mRegistered = RegisterNow();
  }
  mWatch =
      g_bus_watch_name_on_connection(mConnection.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     &StatusNotifierItem::OnWatcherAppeared,
                                     &StatusNotifierItem::OnWatcherVanished, this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  if (mPendingChoice != nullptr) {
    g_source_destroy(mPendingChoice);
    g_source_unref(mPendingChoice);
  }
  g_main_context_unref(mContext);
  if (!mConnection) return;
  if (mWatch != 0) g_bus_unwatch_name(mWatch);
  if (mItemObject != 0) g_dbus_connection_unregister_object(mConnection.get(), mItemObject);
  if (mMenuObject != 0) g_dbus_connection_unregister_object(mConnection.get(), mMenuObject);
  // The shared connection outlives the item: the panel learns that it has gone by its name.
  g_dbus_connection_call(mConnection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "ReleaseName",
                         g_variant_new("(s)", mService.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         -1, nullptr, nullptr, nullptr);
}

void StatusNotifierItem::OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner,
                                           gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // The watcher registered with in the constructor is reported too.
  if (item->mRegistered && item->mWatcherOwner == owner) return;
  item->mWatcherOwner = owner;
  item->SetRegistered(item->RegisterNow());
}

void StatusNotifierItem::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->mWatcherOwner.clear();
  item->SetRegistered(false);
}

bool StatusNotifierItem::RegisterNow() {
  const GVariantPtr reply(g_dbus_connection_call_sync(
      mConnection.get(), kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", mService.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, kRegisterTimeoutMs,
      nullptr, nullptr));
  return reply != nullptr;
}

void StatusNotifierItem::SetRegistered(bool registered) {
  if (registered == mRegistered) return;
  mRegistered = registered;
  if (mRegisteredChanged) mRegisteredChanged(registered);
}

void StatusNotifierItem::Emit(const char* path, const char* interface, const char* signal,
                              GVariant* parameters) {
  if (!mConnection) {
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  g_dbus_connection_emit_signal(mConnection.get(), nullptr, path, interface, signal, parameters,
                                nullptr);
}

void StatusNotifierItem::SetIcon(std::vector<IconPixmap> sizes) {
  mIcon = std::move(sizes);
  Emit(kItemPath, kItemInterface, "NewIcon", nullptr);
}

void StatusNotifierItem::SetToolTip(const std::string& text) {
  mToolTip = text;
  Emit(kItemPath, kItemInterface, "NewToolTip", nullptr);
}

void StatusNotifierItem::MenuChanged() {
  ++mRevision;
  Emit(kMenuPath, kMenuInterface, "LayoutUpdated", g_variant_new("(ui)", mRevision, kDBusMenuRoot));
}

GVariant* StatusNotifierItem::Icon() const {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const auto& size : mIcon) {
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, size.argb.data(),
                                                size.argb.size(), sizeof(std::uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", size.width, size.height, bytes);
  }
  return g_variant_builder_end(&builder);
}

GVariant* StatusNotifierItem::OnItemProperty(GDBusConnection*, const gchar*, const gchar*,
                                             const gchar*, const gchar* property, GError**,
                                             gpointer self) {
  const auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(item->mId.c_str());
  if (name == "Title") return g_variant_new_string(item->mTitle.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return item->Icon();
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return NoIcon();
  if (name == "ToolTip") {
    // The text is the whole tool tip: hosts show a title in bold and a text below it.
    return g_variant_new("(s@a(iiay)ss)", "", NoIcon(), item->mToolTip.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(TRUE);
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  return g_variant_new_string("");  // the icon names: Plovix's icons are pixmaps
}

void StatusNotifierItem::OnItemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* method, GVariant* parameters,
                                    GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  const std::string name = method;
  if (name != "ContextMenu" && name != "Activate") return;
  gint32 x = 0;
  gint32 y = 0;
  g_variant_get(parameters, "(ii)", &x, &y);
  // A panel that cannot draw the exported menu asks for it; one that does not honour ItemIsMenu
  // passes a left click on.
  if (name == "ContextMenu") {
    item->mSource.PopUpMenu(x, y);
  } else {
    item->mSource.Activate(x, y);
  }
}

GVariant* StatusNotifierItem::OnMenuProperty(GDBusConnection*, const gchar*, const gchar*,
                                             const gchar*, const gchar* property, GError**,
                                             gpointer) {
  const std::string name = property;
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  return g_variant_new_strv(nullptr, 0);  // IconThemePath
}

void StatusNotifierItem::OnMenuCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* method, GVariant* parameters,
                                    GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = method;
  const std::vector<ExportedEntry> entries = item->mSource.Entries();
  std::size_t index = 0;
  if (name == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = 0;
    g_variant_get(parameters, "(ii^a&s)", &parent, &depth, nullptr);
    if (parent != kDBusMenuRoot && !DBusMenuIndex(parent, entries.size(), index)) {
      InvalidId(invocation, parent);
      return;
    }
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(u@(ia{sv}av))", item->mRevision, DBusMenuLayout(entries, parent, depth)));
  } else if (name == "GetGroupProperties") {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(ai^a&s)", &ids, nullptr);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
    const bool all = g_variant_iter_n_children(ids) == 0;
    gint32 id = 0;
    for (std::size_t i = 0; all && i < entries.size(); ++i) {
      g_variant_builder_add(&builder, "(i@a{sv})", DBusMenuId(i), DBusMenuProperties(entries[i]));
    }
    while (!all && g_variant_iter_next(ids, "i", &id)) {
      if (DBusMenuIndex(id, entries.size(), index)) {
        g_variant_builder_add(&builder, "(i@a{sv})", id, DBusMenuProperties(entries[index]));
      }
    }
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&builder)));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    if (!DBusMenuIndex(id, entries.size(), index)) {
      InvalidId(invocation, id);
      return;
    }
    const GVariantPtr properties = OwnVariant(DBusMenuProperties(entries[index]));
    GVariant* value = g_variant_lookup_value(properties.get(), property, nullptr);
    if (value == nullptr) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "No property %s", property);
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (name == "Event") {
    item->MenuEvent(parameters, entries, invocation);
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    const gchar* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (!DBusMenuIndex(id, entries.size(), index)) {
        g_variant_builder_add(&errors, "i", id);
      } else if (std::string(event) == "clicked") {
        item->ChooseSoon(index);
      }
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai)", g_variant_builder_end(&errors)));
  } else if (name == "AboutToShow") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else {  // AboutToShowGroup
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  }
}

void StatusNotifierItem::MenuEvent(GVariant* parameters, const std::vector<ExportedEntry>& entries,
                                   GDBusMethodInvocation* invocation) {
  gint32 id = 0;
  const gchar* event = nullptr;
  g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
  std::size_t index = 0;
  if (!DBusMenuIndex(id, entries.size(), index)) {
    InvalidId(invocation, id);
    return;
  }
  // The choice runs after the panel has its answer: it may open a window or a message box.
  if (std::string(event) == "clicked") ChooseSoon(index);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// A panel sends one click per choice. A client that sends many at once (an EventGroup, a burst
// of Event calls) would otherwise switch presentation mode as often, each switch a round of calls
// to the desktop's services, and the menu would not answer until all were done.
void StatusNotifierItem::ChooseSoon(std::size_t index) {
  if (mPendingChoice != nullptr) return;
  mChoice = index;
  mPendingChoice = g_idle_source_new();
  g_source_set_priority(mPendingChoice, G_PRIORITY_DEFAULT);
  g_source_set_callback(mPendingChoice, &StatusNotifierItem::OnChoose, this, nullptr);
  g_source_attach(mPendingChoice, mContext);
}

gboolean StatusNotifierItem::OnChoose(gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  g_source_unref(item->mPendingChoice);
  item->mPendingChoice = nullptr;
  item->mSource.Choose(item->mChoice);
  return G_SOURCE_REMOVE;
}

}  // namespace Platform::Linux
