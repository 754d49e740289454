#include "platform/linux/presentation_watch/pipewire_shares.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/linux/presentation_watch/pipewire_graph.h"
#include "platform/linux/presentation_watch/pipewire_library.h"

namespace Platform::Linux {
namespace {

std::string Property(const spa_dict* properties, const char* key) {
  const char* value = properties != nullptr ? spa_dict_lookup(properties, key) : nullptr;
  return value != nullptr ? value : "";
}

std::uint32_t IdProperty(const spa_dict* properties, const char* key) {
  const std::string value = Property(properties, key);
  char* end = nullptr;
  const unsigned long id = std::strtoul(value.c_str(), &end, 10);
  return !value.empty() && *end == '\0' && id < SPA_ID_INVALID ? static_cast<std::uint32_t>(id)
                                                               : SPA_ID_INVALID;
}

}  // namespace

// One connection to PipeWire, with what its registry has told of the graph. Its loop runs on
// the event loop of the thread that made it, woken by the loop's file descriptor.
class PipeWireShares::Session {
 public:
  // Nothing, with the reason in the error, when PipeWire cannot be reached.
  static std::unique_ptr<Session> Start(PipeWireLibrary& library, std::function<void()> changed,
                                        std::string& error) {
    std::unique_ptr<Session> session(new Session(library, std::move(changed)));
    return session->Connect(error) ? std::move(session) : nullptr;
  }

  ~Session() {
    mNotifier.reset();
    for (auto& [id, client] : mClients) {
      spa_hook_remove(&client->listener);
      mLibrary.proxyDestroy(reinterpret_cast<pw_proxy*>(client->proxy));
    }
    if (mRegistry != nullptr) {
      spa_hook_remove(&mRegistryListener);
      mLibrary.proxyDestroy(reinterpret_cast<pw_proxy*>(mRegistry));
    }
    if (mCore != nullptr) {
      spa_hook_remove(&mCoreListener);
      mLibrary.coreDisconnect(mCore);
    }
    if (mContext != nullptr) mLibrary.contextDestroy(mContext);
    if (mLoop != nullptr) mLibrary.loopDestroy(mLoop);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const PipeWireGraph& Graph() const { return mGraph; }
  // Whether the connection has broken: nothing more comes through it.
  bool Lost() const { return mLost; }
  // Whether PipeWire has told of its graph: a daemon that takes connections and drops them at
  // once never does.
  bool Heard() const { return mHeard; }

 private:
  struct Client {
    pw_client* proxy = nullptr;
    spa_hook listener{};
    Session* session = nullptr;
    std::uint32_t id = 0;
  };

  Session(PipeWireLibrary& library, std::function<void()> changed)
      : mLibrary(library), mChanged(std::move(changed)) {}

  bool Connect(std::string& error) {
    mLoop = mLibrary.loopNew(nullptr);
    if (mLoop != nullptr) {
      // Only the protocol: reading the registry needs none of the modules, nor the D-Bus support,
      // that the client configuration loads for programs that make streams; nor the configuration
      // file itself, which comes with PipeWire's daemon rather than its library.
      mContext = mLibrary.contextNew(
          mLoop,
          mLibrary.propertiesNew(PW_KEY_CONFIG_NAME, "null", "support.dbus", "false", nullptr), 0);
    }
    if (mContext == nullptr) {
      error = "PipeWire's context could not be made";
      return false;
    }
    if (mLibrary.contextLoadModule(mContext, "libpipewire-module-protocol-native", nullptr,
                                   nullptr) == nullptr) {
      error = "PipeWire's protocol module could not be loaded";
      return false;
    }
    mCore = mLibrary.contextConnect(mContext, nullptr, 0);
    if (mCore == nullptr) {
      error = std::strerror(errno);
      return false;
    }
    static const pw_core_events coreEvents = [] {
      pw_core_events events{};
      events.version = PW_VERSION_CORE_EVENTS;
      events.error = CoreError;
      return events;
    }();
    pw_core_add_listener(mCore, &mCoreListener, &coreEvents, this);
    static const pw_registry_events registryEvents = [] {
      pw_registry_events events{};
      events.version = PW_VERSION_REGISTRY_EVENTS;
      events.global = Global;
      events.global_remove = GlobalRemoved;
      return events;
    }();
    mRegistry = pw_core_get_registry(mCore, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(mRegistry, &mRegistryListener, &registryEvents, this);
    mNotifier = std::make_unique<QSocketNotifier>(pw_loop_get_fd(mLoop), QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] {
      Iterate();
      mChanged();
    });
    // What was asked above is sent as the loop goes round. A daemon that drops each connection at
    // once may have dropped this one already: no event would tell of it again.
    Iterate();
    if (mLost) {
      error = std::strerror(EPIPE);
      return false;
    }
    return true;
  }

  void Iterate() {
    pw_loop_enter(mLoop);
    pw_loop_iterate(mLoop, 0);
    pw_loop_leave(mLoop);
  }

  static void CoreError(void* data, std::uint32_t id, int, int result, const char*) {
    // The connection's own errors; one object's error leaves the rest of the graph as it is.
    if (id == PW_ID_CORE && result == -EPIPE) {
      auto* session = static_cast<Session*>(data);
      session->mLost = true;
      session->mNotifier->setEnabled(false);
    }
  }

  static void Global(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                     const spa_dict* properties) {
    auto* session = static_cast<Session*>(data);
    session->mHeard = true;
    PipeWireGraph& graph = session->mGraph;
    const std::string_view kind = type != nullptr ? type : "";
    if (kind == PW_TYPE_INTERFACE_Node) {
      graph.Add(id, PipeWireGraph::Node{Property(properties, PW_KEY_MEDIA_CLASS),
                                        Property(properties, PW_KEY_NODE_NAME),
                                        IdProperty(properties, PW_KEY_CLIENT_ID)});
    } else if (kind == PW_TYPE_INTERFACE_Link) {
      graph.Add(id, PipeWireGraph::Link{IdProperty(properties, PW_KEY_LINK_OUTPUT_NODE),
                                        IdProperty(properties, PW_KEY_LINK_INPUT_NODE)});
    } else if (kind == PW_TYPE_INTERFACE_Client &&
               session->mClients.size() < PipeWireGraph::kMaxObjects) {
      session->Bind(id);
    }
  }

  static void GlobalRemoved(void* data, std::uint32_t id) {
    auto* session = static_cast<Session*>(data);
    session->mGraph.Remove(id);
    const auto client = session->mClients.find(id);
    if (client == session->mClients.end()) return;
    spa_hook_remove(&client->second->listener);
    session->mLibrary.proxyDestroy(reinterpret_cast<pw_proxy*>(client->second->proxy));
    session->mClients.erase(client);
  }

  // A client's program is told only to those that bind it.
  void Bind(std::uint32_t id) {
    auto* proxy = static_cast<pw_client*>(
        pw_registry_bind(mRegistry, id, PW_TYPE_INTERFACE_Client, PW_VERSION_CLIENT, 0));
    if (proxy == nullptr) return;
    auto client = std::make_unique<Client>();
    client->proxy = proxy;
    client->session = this;
    client->id = id;
    static const pw_client_events clientEvents = [] {
      pw_client_events events{};
      events.version = PW_VERSION_CLIENT_EVENTS;
      events.info = ClientInfo;
      return events;
    }();
    pw_client_add_listener(proxy, &client->listener, &clientEvents, client.get());
    mClients[id] = std::move(client);
  }

  static void ClientInfo(void* data, const pw_client_info* info) {
    auto* client = static_cast<Client*>(data);
    if ((info->change_mask & PW_CLIENT_CHANGE_MASK_PROPS) == 0) return;
    client->session->mGraph.SetProgram(client->id,
                                       Property(info->props, PW_KEY_APP_PROCESS_BINARY));
  }

  PipeWireLibrary& mLibrary;
  std::function<void()> mChanged;
  pw_loop* mLoop = nullptr;
  pw_context* mContext = nullptr;
  pw_core* mCore = nullptr;
  pw_registry* mRegistry = nullptr;
  spa_hook mCoreListener{};
  spa_hook mRegistryListener{};
  std::map<std::uint32_t, std::unique_ptr<Client>> mClients;
  std::unique_ptr<QSocketNotifier> mNotifier;
  PipeWireGraph mGraph;
  bool mLost = false;
  bool mHeard = false;
};

PipeWireShares::PipeWireShares(DebugLog& log) : mLog(log) {
  mRetry.setSingleShot(true);
  QObject::connect(&mRetry, &QTimer::timeout, [this] {
    if (mSession != nullptr && mSession->Lost()) {
      Disconnect();
      if (!mToldOfAbsence)
        mLog.Write("PipeWire has gone: no screen is seen shared until it is back.");
      mToldOfAbsence = true;
      mRetry.start(kRetry);
      return;
    }
    if (mSession == nullptr && mReceiver != nullptr) Connect();
  });
}

PipeWireShares::~PipeWireShares() {
  mRetry.stop();
  mSession.reset();
}

void PipeWireShares::SetEventReceiver(PresentationEvents* receiver) {
  mReceiver = receiver;
  if (receiver == nullptr) {
    mRetry.stop();
    mSession.reset();
    mShares.clear();
    mLibrary.reset();
    mToldOfAbsence = false;
    return;
  }
  if (mSession == nullptr && !mRetry.isActive()) Connect();
  for (const auto& [node, presentation] : mShares) receiver->PresentationStarted(presentation);
}

void PipeWireShares::Connect() {
  std::string error;
  if (mLibrary == nullptr) mLibrary = PipeWireLibrary::Open(error);
  if (mLibrary == nullptr) {
    // Not there to come back: asked for again only with the next receiver.
    mLog.Write("PipeWire cannot be used, so shared screens are not seen: " + error);
    return;
  }
  // Reports from the first events on, which come in as the event loop goes round.
  mSession = Session::Start(
      *mLibrary, [this] { Settle(); }, error);
  if (mSession != nullptr) return;
  if (!mToldOfAbsence) {
    mLog.Write("PipeWire cannot be reached (" + error +
               "): no screen is seen shared until it can.");
  }
  mToldOfAbsence = true;
  mRetry.start(kRetry);
}

void PipeWireShares::Disconnect() {
  mSession.reset();
  const std::map<std::uint32_t, PresentationId> ended = std::exchange(mShares, {});
  if (mReceiver == nullptr) return;
  for (const auto& [node, presentation] : ended) mReceiver->PresentationEnded(presentation);
}

void PipeWireShares::Settle() {
  if (mSession->Lost()) {
    // Taken down outside of its own events.
    mRetry.start(0);
    return;
  }
  // Its absence is told again only once it has been heard.
  if (mSession->Heard()) mToldOfAbsence = false;
  const std::set<std::uint32_t> shares = ScreenShares(mSession->Graph());
  std::vector<PresentationId> ended;
  for (auto share = mShares.begin(); share != mShares.end();) {
    if (shares.contains(share->first)) {
      ++share;
      continue;
    }
    ended.push_back(share->second);
    share = mShares.erase(share);
  }
  std::vector<PresentationId> started;
  for (const std::uint32_t node : shares) {
    if (mShares.contains(node)) continue;
    mShares.emplace(node, ++mLastPresentation);
    started.push_back(mLastPresentation);
  }
  if (mReceiver == nullptr) return;
  for (const PresentationId presentation : ended) mReceiver->PresentationEnded(presentation);
  for (const PresentationId presentation : started) mReceiver->PresentationStarted(presentation);
}

}  // namespace Platform::Linux
