// Plovix's StatusNotifierItem on a private session bus, driven the way a panel drives it: its
// watcher (a fake here) gets the registration, the panel reads the item's properties and the
// exported menu, and sends the user's choices.

#include "platform/linux/status_notifier/status_notifier_item.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "desktop/desktop_session.h"
#include "desktop/process.h"
#include "linux/bus_monitor.h"
#include "linux/fake_dbus_service.h"
#include "linux/linux_session.h"
#include "linux/open_bus.h"
#include "linux/qt_loop_thread.h"
#include "sessions/session_bus_client.h"
#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

[[maybe_unused]] const auto* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new Support::QtApplicationEnvironment);

constexpr const char* kWatcherIntrospection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  </interface>
</node>)";

// A panel's watcher: it keeps the names that items register.
class FakeWatcher {
 public:
  FakeWatcher()
      : mService(g_getenv("DBUS_SESSION_BUS_ADDRESS"), "org.kde.StatusNotifierWatcher",
                 "/StatusNotifierWatcher", kWatcherIntrospection,
                 [this](const std::string&, GVariant* parameters) -> GVariant* {
                   const gchar* name = nullptr;
                   g_variant_get(parameters, "(&s)", &name);
                   std::lock_guard<std::mutex> lock(mMutex);
                   mRegistered.push_back(name);
                   return nullptr;
                 }) {}

  std::vector<std::string> Registered() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRegistered;
  }

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mRegistered;
  Support::FakeDBusService mService;
};

// The menu as Plovix's status item gives it; what the panel chose, as the item reported it.
class FakeSource : public StatusNotifierSource {
 public:
  std::vector<ExportedEntry> entries{{"Presentation Mode: Off", false, false, false, false},
                                     {"Activate Presentation Mode", false, true, false, false},
                                     {"", true, true, false, false},
                                     {"Hide_Desktop Icons", false, true, true, true}};

  std::vector<ExportedEntry> Entries() const override { return entries; }
  void Choose(std::size_t index) override {
    std::lock_guard<std::mutex> lock(mutex);
    chosen.push_back(index);
  }
  void PopUpMenu(int x, int y) override {
    std::lock_guard<std::mutex> lock(mutex);
    popups.emplace_back(x, y);
  }
  void Activate(int x, int y) override {
    std::lock_guard<std::mutex> lock(mutex);
    activations.emplace_back(x, y);
  }

  std::mutex mutex;
  std::vector<std::size_t> chosen;
  std::vector<std::pair<int, int>> popups;
  std::vector<std::pair<int, int>> activations;
};

// The item on an event loop of its own thread, as Qt's event loop runs it in Plovix, on a
// connection of its own to the test's bus.
class ItemOnItsLoop {
 public:
  explicit ItemOnItsLoop(FakeSource& source,
                         QString address = QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")))
      : mLoop(std::move(address)) {
    Run([&] {
      mItem = std::make_unique<StatusNotifierItem>(mLoop.Connection(), "Plovix", "Plovix", source,
                                                   [this](bool registered) {
                                                     mRegistered = registered;
                                                     ++mChanges;
                                                   });
      mRegistered = mItem->Registered();
    });
  }
  ~ItemOnItsLoop() {
    Run([this] { mItem.reset(); });
  }

  void Run(std::function<void()> work) { mLoop.Run(std::move(work)); }
  void Post(std::function<void()> work) { mLoop.Post(std::move(work)); }

  // Once this has returned, the item has handled the bus's answers to what it asked at its start,
  // and a call to the watcher's name comes after every call it made to that name.
  void Settle() {
    Run([this] {
      mLoop.Connection().call(QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    });
    Run([this] {
      QDBusMessage marker = QDBusMessage::createMethodCall(
          QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
          QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("Settled"));
      marker.setAutoStartService(false);
      mLoop.Connection().send(marker);
    });
  }

  StatusNotifierItem& Item() { return *mItem; }
  std::string UniqueName() const { return mLoop.Connection().baseService().toStdString(); }
  bool Registered() const { return mRegistered; }
  int Changes() const { return mChanges; }

 private:
  Support::QtLoopThread mLoop;
  std::unique_ptr<StatusNotifierItem> mItem;
  std::atomic<bool> mRegistered{false};
  std::atomic<int> mChanges{0};
};

struct Entry {
  int id;
  std::string properties;
};

class StatusNotifierItemTest : public ::testing::Test {
 protected:
  Support::LinuxSession session;
  Sessions::SessionBusClient panel{g_getenv("DBUS_SESSION_BUS_ADDRESS")};

  GVariantPtr Item(const std::string& service, const std::string& property) const {
    return panel.Property(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", property);
  }
  GVariantPtr Menu(const std::string& service, const char* method, GVariant* parameters,
                   const char* replyType) const {
    return panel.Call(service, "/MenuBar", "com.canonical.dbusmenu", method, parameters,
                      replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr);
  }
  // The revision and the entries of GetLayout, each as its id and properties in GVariant's text.
  std::pair<guint32, std::vector<Entry>> Layout(const std::string& service) const {
    const GVariantPtr reply =
        Menu(service, "GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
             "(u(ia{sv}av))");
    if (!reply) return {0, {}};
    guint32 revision = 0;
    GVariant* children = nullptr;
    g_variant_get(reply.get(), "(u(ia{sv}@av))", &revision, nullptr, nullptr, &children);
    std::vector<Entry> entries;
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      GVariant* child = g_variant_get_child_value(children, i);
      GVariant* node = g_variant_get_variant(child);
      gint32 id = 0;
      GVariant* properties = nullptr;
      g_variant_get(node, "(i@a{sv}av)", &id, &properties, nullptr);
      gchar* text = g_variant_print(properties, FALSE);
      entries.push_back({id, text});
      g_free(text);
      g_variant_unref(properties);
      g_variant_unref(node);
      g_variant_unref(child);
    }
    g_variant_unref(children);
    return {revision, entries};
  }
};

TEST_F(StatusNotifierItemTest, RegistersWithThePanelAndExportsTheMenuItOpensItself) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  // Registered before the constructor returns, so the status item knows it has a panel.
  EXPECT_TRUE(item.Registered());
  ASSERT_EQ(watcher.Registered().size(), 1U);
  const std::string service = watcher.Registered().front();

  const GVariantPtr id = Item(service, "Id");
  ASSERT_TRUE(id);
  EXPECT_STREQ(g_variant_get_string(id.get(), nullptr), "Plovix");
  const GVariantPtr isMenu = Item(service, "ItemIsMenu");
  ASSERT_TRUE(isMenu);
  EXPECT_TRUE(g_variant_get_boolean(isMenu.get()));
  const GVariantPtr menuPath = Item(service, "Menu");
  ASSERT_TRUE(menuPath);
  EXPECT_STREQ(g_variant_get_string(menuPath.get(), nullptr), "/MenuBar");

  const auto [revision, entries] = Layout(service);
  ASSERT_EQ(entries.size(), 4U);
  EXPECT_EQ(entries[0].id, 1);
  EXPECT_EQ(entries[0].properties, "{'label': <'Presentation Mode: Off'>, 'enabled': <false>}");
  EXPECT_EQ(entries[1].properties, "{'label': <'Activate Presentation Mode'>}");
  EXPECT_EQ(entries[2].properties, "{'type': <'separator'>}");
  // dbusmenu reads an underscore as an access key mark: a literal one is doubled.
  EXPECT_EQ(entries[3].properties,
            "{'label': <'Hide__Desktop Icons'>, 'toggle-type': <'checkmark'>, "
            "'toggle-state': <1>}");

  // A click in the panel's menu chooses; a left click passed on (Activate) and a host that cannot
  // draw the menu (ContextMenu) reach the status item with their places.
  EXPECT_TRUE(Menu(service, "Event",
                   g_variant_new("(isvu)", 2, "clicked", g_variant_new_int32(0), 0u), "()"));
  EXPECT_FALSE(Menu(service, "Event",
                    g_variant_new("(isvu)", 99, "clicked", g_variant_new_int32(0), 0u), "()"));
  EXPECT_TRUE(panel.Call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                         g_variant_new("(ii)", 10, 20), G_VARIANT_TYPE("()")));
  EXPECT_TRUE(panel.Call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                         "ContextMenu", g_variant_new("(ii)", 30, 40), G_VARIANT_TYPE("()")));
  // Carried out once the bus has said who the panel is.
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    std::lock_guard<std::mutex> lock(source.mutex);
    return !source.chosen.empty() && !source.popups.empty() && !source.activations.empty();
  }));
  item.Run([] {});
  {
    std::lock_guard<std::mutex> lock(source.mutex);
    EXPECT_EQ(source.chosen, std::vector<std::size_t>{1});
    EXPECT_EQ(source.popups, (std::vector<std::pair<int, int>>{{30, 40}}));
    EXPECT_EQ(source.activations, (std::vector<std::pair<int, int>>{{10, 20}}));
  }

  // A changed menu is read again: a newer revision with the new text.
  item.Run([&] {
    source.entries[0].label = "Presentation Mode: On";
    item.Item().MenuChanged();
  });
  const auto [newRevision, newEntries] = Layout(service);
  EXPECT_GT(newRevision, revision);
  ASSERT_EQ(newEntries.size(), 4U);
  EXPECT_EQ(newEntries[0].properties, "{'label': <'Presentation Mode: On'>, 'enabled': <false>}");
}

// A bus may admit other users' programs: they may read the menu, but its choices and the
// icon's clicks are only the user's own (and the superuser's). Every click is answered at once;
// another user's does nothing.
TEST_F(StatusNotifierItemTest, AnotherUsersProgramReadsTheMenuButCannotChooseOrOpenIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's program needs the tests to run as root";
  Support::OpenBus bus;
  FakeSource source;
  ItemOnItsLoop item(source, QString::fromStdString(bus.Address()));
  const auto call = [&](bool asNobody, const char* path, const char* method,
                        std::vector<std::string> arguments) {
    std::vector<std::string> all{"--dest", item.UniqueName(), "--object-path",
                                 path,     "--method",        method};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return bus.Call(asNobody, all);
  };
  // Each caller's clicks, told apart by the entry and the places.
  const auto clicks = [](const char* id, const char* x, const char* y) {
    return std::vector<std::pair<const char*, std::vector<std::string>>>{
        {"com.canonical.dbusmenu.Event", {id, "clicked", "<0>", "0"}},
        {"com.canonical.dbusmenu.EventGroup", {std::string("[(") + id + ", 'clicked', <0>, 0)]"}},
        {"org.kde.StatusNotifierItem.Activate", {x, y}},
        {"org.kde.StatusNotifierItem.ContextMenu", {y, x}},
    };
  };
  for (const auto& [method, arguments] : clicks("2", "1", "2")) {
    const char* path = std::string(method).starts_with("com.") ? "/MenuBar" : "/StatusNotifierItem";
    const std::string reply = call(true, path, method, arguments);
    EXPECT_EQ(reply.find("Error"), std::string::npos) << method << ": " << reply;
  }
  const std::string layout =
      call(true, "/MenuBar", "com.canonical.dbusmenu.GetLayout", {"--", "0", "-1", "[]"});
  EXPECT_NE(layout.find("Activate Presentation Mode"), std::string::npos) << layout;

  // The user's own clicks are taken. The bus answers the item's questions in order, so once these
  // have been carried out, the other user's have been judged.
  for (const auto& [method, arguments] : clicks("4", "10", "20")) {
    const char* path = std::string(method).starts_with("com.") ? "/MenuBar" : "/StatusNotifierItem";
    const std::string reply = call(false, path, method, arguments);
    EXPECT_EQ(reply.find("Error"), std::string::npos) << method << ": " << reply;
  }
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    std::lock_guard<std::mutex> lock(source.mutex);
    return !source.popups.empty() && !source.activations.empty() && !source.chosen.empty();
  }));
  item.Run([] {});
  std::lock_guard<std::mutex> lock(source.mutex);
  // Entry 4 only, once or twice (two clicks close together may be taken as one).
  EXPECT_EQ(std::count(source.chosen.begin(), source.chosen.end(), 3U),
            static_cast<std::ptrdiff_t>(source.chosen.size()));
  EXPECT_EQ(source.popups, (std::vector<std::pair<int, int>>{{20, 10}}));
  EXPECT_EQ(source.activations, (std::vector<std::pair<int, int>>{{10, 20}}));
}

// Large calls of another user's program, come all at once, leave the menu to the user: no call is
// kept while the bus is asked about its caller, which could stop the connection's reading for good.
TEST_F(StatusNotifierItemTest, AnotherUsersLargeCallsLeaveTheMenuAnswering) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's program needs the tests to run as root";
  Support::OpenBus bus;
  FakeSource source;
  ItemOnItsLoop item(source, QString::fromStdString(bus.Address()));
  // Eight programs at once, each with one call of 10 MB.
  Support::TemporaryFolder folder;
  std::vector<std::unique_ptr<Desktop::Process>> callers;
  for (int i = 0; i < 8; ++i) {
    callers.push_back(std::make_unique<Desktop::Process>(
        std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                 PLOVIX_BIG_CALLER, bus.Address(), item.UniqueName(), "1",
                                 "10000000"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"},
        folder.Path() / ("caller-" + std::to_string(i))));
  }
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(callers[i]->WaitFor(std::chrono::seconds(90)));
    EXPECT_EQ(Support::ReadFile(folder.Path() / ("caller-" + std::to_string(i))),
              "answered 1, failed 0\n");
  }
  const std::string click =
      bus.Call(false, {"--dest", item.UniqueName(), "--object-path", "/MenuBar", "--method",
                       "com.canonical.dbusmenu.Event", "2", "clicked", "<0>", "0"});
  EXPECT_EQ(click, "()\n");
  item.Run([] {});
  std::lock_guard<std::mutex> lock(source.mutex);
  EXPECT_EQ(source.chosen, std::vector<std::size_t>{1});
}

TEST_F(StatusNotifierItemTest, TheToolTipIsItsTextAlone) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  ASSERT_EQ(watcher.Registered().size(), 1U);
  item.Run([&] { item.Item().SetToolTip("Dravel"); });

  const GVariantPtr tip = Item(watcher.Registered().front(), "ToolTip");
  ASSERT_TRUE(tip);
  const gchar* icon = nullptr;
  GVariant* pixmaps = nullptr;
  const gchar* title = nullptr;
  const gchar* text = nullptr;
  g_variant_get(tip.get(), "(&s@a(iiay)&s&s)", &icon, &pixmaps, &title, &text);
  EXPECT_STREQ(icon, "");
  EXPECT_EQ(g_variant_n_children(pixmaps), 0U);
  EXPECT_STREQ(title, "Dravel");
  EXPECT_STREQ(text, "");
  g_variant_unref(pixmaps);
}

GVariant* Click(int id) {
  return g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u);
}

// A connection of the test's own for what the panel client does not show: a failed call's error
// as the bus names it, and the item's signals, which arrive on its own main context.
class PanelListener {
 public:
  PanelListener() {
    g_main_context_push_thread_default(mContext);
    mConnection.reset(g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    mSubscription = g_dbus_connection_signal_subscribe(
        mConnection.get(), nullptr, nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar* path, const gchar* interface,
           const gchar* signal, GVariant* parameters, gpointer self) {
          if (std::string(interface) == "org.freedesktop.DBus") return;
          gchar* printed = g_variant_print(parameters, TRUE);
          static_cast<PanelListener*>(self)->mSignals.push_back(
              std::string(path) + " " + interface + "." + signal + " " + printed);
          g_free(printed);
        },
        this, nullptr);
    g_main_context_pop_thread_default(mContext);
    // The bus takes one connection's messages in order: once it answers, it has the match rule.
    GVariantPtr(g_dbus_connection_call_sync(
        mConnection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  }
  ~PanelListener() {
    g_dbus_connection_signal_unsubscribe(mConnection.get(), mSubscription);
    mConnection.reset();
    while (g_main_context_iteration(mContext, FALSE)) {
    }
    g_main_context_unref(mContext);
  }

  // The signals received once there are as many as asked for, each as its path, name and
  // arguments with their types.
  std::vector<std::string> Signals(std::size_t count) {
    Desktop::WaitUntil([&] {
      while (g_main_context_iteration(mContext, FALSE)) {
      }
      return mSignals.size() >= count;
    });
    return mSignals;
  }

  // "name: message" of the error the call fails with; empty when it does not fail.
  std::string ErrorOf(const std::string& service, const char* path, const char* interface,
                      const char* method, GVariant* parameters) const {
    GError* error = nullptr;
    GVariantPtr(g_dbus_connection_call_sync(mConnection.get(), service.c_str(), path, interface,
                                            method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                            5000, nullptr, &error));
    if (error == nullptr) return "";
    gchar* name = g_dbus_error_get_remote_error(error);
    g_dbus_error_strip_remote_error(error);
    const std::string text = std::string(name != nullptr ? name : "") + ": " + error->message;
    g_free(name);
    g_error_free(error);
    return text;
  }

 private:
  GMainContext* mContext = g_main_context_new();
  GObjectPtr<GDBusConnection> mConnection;
  unsigned mSubscription = 0;
  std::vector<std::string> mSignals;
};

std::string Printed(const GVariantPtr& value) {
  if (!value) return "(none)";
  gchar* printed = g_variant_print(value.get(), TRUE);
  std::string text = printed;
  g_free(printed);
  return text;
}

TEST_F(StatusNotifierItemTest, TheIntrospectionGivesEachPropertyInTheOrderAndTypeItIsSentIn) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  ASSERT_EQ(watcher.Registered().size(), 1U);
  const std::string service = watcher.Registered().front();
  item.Run([&] { item.Item().SetIcon({{1, 1, {0xff, 0x10, 0x20, 0x30}}}); });

  for (const auto& [path, interface] :
       {std::pair{"/StatusNotifierItem", "org.kde.StatusNotifierItem"},
        std::pair{"/MenuBar", "com.canonical.dbusmenu"}}) {
    const GVariantPtr xml = panel.Call(service, path, "org.freedesktop.DBus.Introspectable",
                                       "Introspect", nullptr, G_VARIANT_TYPE("(s)"));
    ASSERT_TRUE(xml);
    const gchar* text = nullptr;
    g_variant_get(xml.get(), "(&s)", &text);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(text, nullptr);
    ASSERT_NE(node, nullptr);
    const GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(node, interface);
    ASSERT_NE(info, nullptr);
    std::vector<std::string> declared;
    for (GDBusPropertyInfo** property = info->properties; *property != nullptr; ++property) {
      declared.push_back(std::string((*property)->name) + " " + (*property)->signature);
    }
    g_dbus_node_info_unref(node);

    const GVariantPtr all = panel.Call(service, path, "org.freedesktop.DBus.Properties", "GetAll",
                                       g_variant_new("(s)", interface), G_VARIANT_TYPE("(a{sv})"));
    ASSERT_TRUE(all);
    GVariantIter* values = nullptr;
    g_variant_get(all.get(), "(a{sv})", &values);
    const gchar* name = nullptr;
    GVariant* value = nullptr;
    std::vector<std::string> sent;
    while (g_variant_iter_next(values, "{&sv}", &name, &value)) {
      sent.push_back(std::string(name) + " " + g_variant_get_type_string(value));
      g_variant_unref(value);
    }
    g_variant_iter_free(values);
    EXPECT_EQ(sent, declared) << interface;
    EXPECT_GE(sent.size(), 4U) << interface;
  }
  EXPECT_EQ(Printed(Item(service, "IconPixmap")), "[(1, 1, [byte 0xff, 0x10, 0x20, 0x30])]");
  EXPECT_EQ(Printed(Item(service, "Menu")), "objectpath '/MenuBar'");
  EXPECT_EQ(Printed(panel.Property(service, "/MenuBar", "com.canonical.dbusmenu", "Version")),
            "uint32 3");
}

TEST_F(StatusNotifierItemTest, TheMenuAnswersEachMethodAndNamesTheEntriesItDoesNotHave) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  ASSERT_EQ(watcher.Registered().size(), 1U);
  const std::string service = watcher.Registered().front();

  EXPECT_EQ(Printed(Menu(service, "GetGroupProperties",
                         g_variant_new("(@ai@as)",
                                       g_variant_new_fixed_array(G_VARIANT_TYPE_INT32,
                                                                 std::array{3, 9, 4}.data(), 3,
                                                                 sizeof(gint32)),
                                       g_variant_new_strv(nullptr, 0)),
                         "(a(ia{sv}))")),
            "([(3, {'type': <'separator'>}), (4, {'label': <'Hide__Desktop Icons'>, "
            "'toggle-type': <'checkmark'>, 'toggle-state': <1>})],)");
  EXPECT_EQ(Printed(Menu(service, "GetProperty", g_variant_new("(is)", 1, "enabled"), "(v)")),
            "(<false>,)");
  EXPECT_EQ(Printed(Menu(service, "AboutToShow", g_variant_new("(i)", 1), "(b)")), "(false,)");
  EXPECT_EQ(
      Printed(Menu(service, "AboutToShowGroup",
                   g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)),
                   "(aiai)")),
      "(@ai [], @ai [])");

  PanelListener listener;
  const std::string invalid = "org.freedesktop.DBus.Error.InvalidArgs: ";
  EXPECT_EQ(listener.ErrorOf(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                             g_variant_new("(ii@as)", 5, -1, g_variant_new_strv(nullptr, 0))),
            invalid + "No menu entry with id 5");
  EXPECT_EQ(listener.ErrorOf(service, "/MenuBar", "com.canonical.dbusmenu", "GetProperty",
                             g_variant_new("(is)", 0, "label")),
            invalid + "No menu entry with id 0");
  EXPECT_EQ(listener.ErrorOf(service, "/MenuBar", "com.canonical.dbusmenu", "Event", Click(-1)),
            invalid + "No menu entry with id -1");
  EXPECT_EQ(listener.ErrorOf(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                             g_variant_new("(s)", "")),
            invalid +
                "Type of message, \u201C(s)\u201D, does not match expected type "
                "\u201C(iias)\u201D");
  EXPECT_EQ(listener.ErrorOf(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                             "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Nope")),
            invalid + "No such property \u201CNope\u201D");
  item.Run([] {});
  std::lock_guard<std::mutex> lock(source.mutex);
  EXPECT_TRUE(source.chosen.empty());
}

TEST_F(StatusNotifierItemTest, TellsThePanelWhenItsIconToolTipOrMenuChange) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  PanelListener listener;
  item.Run([&] {
    item.Item().SetIcon({});
    item.Item().SetToolTip("Dravel");
    item.Item().MenuChanged();
  });
  EXPECT_EQ(
      listener.Signals(3),
      (std::vector<std::string>{"/StatusNotifierItem org.kde.StatusNotifierItem.NewIcon ()",
                                "/StatusNotifierItem org.kde.StatusNotifierItem.NewToolTip ()",
                                "/MenuBar com.canonical.dbusmenu.LayoutUpdated (uint32 2, 0)"}));
}

std::vector<std::size_t> Chosen(FakeSource& source) {
  std::lock_guard<std::mutex> lock(source.mutex);
  return source.chosen;
}

constexpr int kClicks = 1001;

TEST_F(StatusNotifierItemTest, AGroupOfAThousandClicksChoosesOnceAndTheMenuStillAnswers) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  ASSERT_EQ(watcher.Registered().size(), 1U);
  const std::string service = watcher.Registered().front();

  GVariantBuilder events;
  g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
  for (int i = 0; i < kClicks; ++i) g_variant_builder_add_value(&events, Click(2));
  g_variant_builder_add_value(&events, Click(99));
  const GVariantPtr errors = Menu(
      service, "EventGroup", g_variant_new("(@a(isvu))", g_variant_builder_end(&events)), "(ai)");
  ASSERT_TRUE(errors);
  gchar* printed = g_variant_print(errors.get(), FALSE);
  EXPECT_STREQ(printed, "([99],)");
  g_free(printed);
  ASSERT_TRUE(Desktop::WaitUntil([&] { return !Chosen(source).empty(); }));
  item.Run([] {});
  EXPECT_EQ(Chosen(source), std::vector<std::size_t>{1});

  EXPECT_TRUE(Menu(service, "Event", Click(2), "()"));
  ASSERT_TRUE(Desktop::WaitUntil([&] { return Chosen(source).size() >= 2; }));
  item.Run([] {});
  EXPECT_EQ(Chosen(source), (std::vector<std::size_t>{1, 1}));
}

TEST_F(StatusNotifierItemTest, ABurstOfAThousandClicksChoosesOnceAndTheMenuStillAnswers) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  ASSERT_EQ(watcher.Registered().size(), 1U);
  const std::string service = watcher.Registered().front();

  // The clicks come in while the item's loop is busy, as during a slow switch of the mode.
  std::promise<void> busy;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  item.Post([&busy, released] {
    busy.set_value();
    released.wait();
  });
  busy.get_future().wait();
  for (int i = 0; i < kClicks; ++i) {
    panel.Send(service, "/MenuBar", "com.canonical.dbusmenu", "Event", Click(2));
  }
  // The bus passes on one connection's messages in order, and the D-Bus library answers a ping
  // off the item's loop, after the calls before it are queued there: once it is answered, every
  // click has reached the item.
  const bool pinged = static_cast<bool>(
      panel.Call(service, "/", "org.freedesktop.DBus.Peer", "Ping", nullptr, G_VARIANT_TYPE("()")));
  release.set_value();
  ASSERT_TRUE(pinged);
  ASSERT_TRUE(Desktop::WaitUntil([&] { return !Chosen(source).empty(); }));
  item.Run([] {});
  EXPECT_EQ(Chosen(source), std::vector<std::size_t>{1});

  EXPECT_TRUE(Menu(service, "Event", Click(2), "()"));
  ASSERT_TRUE(Desktop::WaitUntil([&] { return Chosen(source).size() >= 2; }));
  item.Run([] {});
  EXPECT_EQ(Chosen(source), (std::vector<std::size_t>{1, 1}));
}

// An icon given to be made later is made at the panel's first read, once, and gives way to the
// next icon given.
TEST_F(StatusNotifierItemTest, AnIconMadeLaterIsMadeAtThePanelsFirstReadAndOnce) {
  FakeWatcher watcher;
  FakeSource source;
  ItemOnItsLoop item(source);
  ASSERT_EQ(watcher.Registered().size(), 1U);
  const std::string service = watcher.Registered().front();
  std::atomic<int> made{0};
  item.Run([&] {
    item.Item().SetIconLazily([&made] {
      ++made;
      return std::vector<IconPixmap>{{1, 1, {0xff, 0x10, 0x20, 0x30}}};
    });
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(Printed(Item(service, "IconPixmap")), "[(1, 1, [byte 0xff, 0x10, 0x20, 0x30])]");
  EXPECT_EQ(Printed(Item(service, "IconPixmap")), "[(1, 1, [byte 0xff, 0x10, 0x20, 0x30])]");
  EXPECT_EQ(made, 1);
  item.Run([&] { item.Item().SetIcon({{1, 1, {0x80, 0, 0, 0}}}); });
  EXPECT_EQ(Printed(Item(service, "IconPixmap")), "[(1, 1, [byte 0x80, 0x00, 0x00, 0x00])]");
  EXPECT_EQ(made, 1);
}

// The bus's "no owner" error is no watcher's name: with no panel, the item asks the watcher nothing
// and the start does not wait on it.
TEST_F(StatusNotifierItemTest, WithNoPanelItCallsNoWatcher) {
  const Support::BusMonitor monitor(g_getenv("DBUS_SESSION_BUS_ADDRESS"),
                                    "org.kde.StatusNotifierWatcher");
  FakeSource source;
  ItemOnItsLoop item(source);
  item.Settle();
  ASSERT_TRUE(Desktop::WaitUntil([&] {
    const auto calls = monitor.Calls();
    return !calls.empty() && calls.back() == "Settled";
  }));
  EXPECT_EQ(monitor.Calls(), (std::vector<std::string>{"Settled"}));
  EXPECT_FALSE(item.Registered());
  EXPECT_EQ(item.Changes(), 0);
}

TEST_F(StatusNotifierItemTest, RegistersWithAPanelThatComesLaterAndTellsWhenItGoes) {
  FakeSource source;
  ItemOnItsLoop item(source);
  EXPECT_FALSE(item.Registered());
  std::optional<FakeWatcher> watcher(std::in_place);
  EXPECT_TRUE(Desktop::WaitUntil([&] { return item.Registered(); }));
  EXPECT_EQ(watcher->Registered().size(), 1U);
  watcher.reset();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return !item.Registered(); }));
  // The panel started again.
  watcher.emplace();
  EXPECT_TRUE(Desktop::WaitUntil([&] { return item.Registered(); }));
  EXPECT_EQ(item.Changes(), 3);
}

}  // namespace
}  // namespace Platform::Linux
