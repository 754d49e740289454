// Plovix's StatusNotifierItem on a private session bus, driven the way a panel drives it: its
// watcher (a fake here) gets the registration, the panel reads the item's properties and the
// exported menu, and sends the user's choices.

#include "platform/linux/status_notifier/status_notifier_item.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "desktop/desktop_session.h"
#include "linux/fake_dbus_service.h"
#include "linux/linux_session.h"
#include "sessions/session_bus_client.h"

namespace Platform::Linux {
namespace {

// QtDBus hands the item's calls to the event loop of its thread, which needs an application.
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override { mApplication = std::make_unique<QCoreApplication>(mArgc, mArgv); }
  void TearDown() override { mApplication.reset(); }

 private:
  int mArgc = 1;
  char mName[27] = "status_notifier_item_tests";
  char* mArgv[2] = {mName, nullptr};
  std::unique_ptr<QCoreApplication> mApplication;
};
[[maybe_unused]] const auto* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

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
  explicit ItemOnItsLoop(FakeSource& source) {
    QObject::connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
    mContext->moveToThread(&mThread);
    mThread.start();
    const QDBusConnection connection = QDBusConnection::connectToBus(
        QString::fromUtf8(g_getenv("DBUS_SESSION_BUS_ADDRESS")), mConnectionName);
    Run([&] {
      mItem = std::make_unique<StatusNotifierItem>(connection, "Plovix", "Plovix", source,
                                                   [this](bool registered) {
                                                     mRegistered = registered;
                                                     ++mChanges;
                                                   });
      mRegistered = mItem->Registered();
    });
  }
  ~ItemOnItsLoop() {
    Run([this] { mItem.reset(); });
    mThread.quit();
    mThread.wait();
    QDBusConnection::disconnectFromBus(mConnectionName);
  }

  // Runs the work on the item's loop and waits for it.
  void Run(std::function<void()> work) {
    QMetaObject::invokeMethod(mContext, std::move(work), Qt::BlockingQueuedConnection);
  }

  // Runs the work on the item's loop and returns at once.
  void Post(std::function<void()> work) {
    QMetaObject::invokeMethod(mContext, std::move(work), Qt::QueuedConnection);
  }

  StatusNotifierItem& Item() { return *mItem; }
  bool Registered() const { return mRegistered; }
  int Changes() const { return mChanges; }

 private:
  static inline std::atomic<int> sConnections{0};
  const QString mConnectionName = QStringLiteral("item-%1").arg(++sConnections);
  QThread mThread;
  QObject* mContext = new QObject;  // deleted on the item's thread as its loop ends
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

std::vector<std::size_t> Chosen(FakeSource& source) {
  std::lock_guard<std::mutex> lock(source.mutex);
  return source.chosen;
}

GVariant* Click(int id) {
  return g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u);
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
  item.Run([] {});
  EXPECT_EQ(Chosen(source), std::vector<std::size_t>{1});

  EXPECT_TRUE(Menu(service, "Event", Click(2), "()"));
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
  item.Run([] {});
  EXPECT_EQ(Chosen(source), (std::vector<std::size_t>{1, 1}));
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
