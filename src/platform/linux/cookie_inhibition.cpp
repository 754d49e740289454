#include "platform/linux/cookie_inhibition.h"

#include "platform/linux/nested_context_source.h"

namespace Platform::Linux {
namespace {

constexpr const char* kReason = "Presentation mode";
// GNOME session manager flags: 4 suspending, 8 the session being marked idle.
constexpr std::uint32_t kSuspendAndIdle = 4 | 8;

// Ends the inhibition without waiting for the service. The answer is still asked for: the call
// in flight keeps the connection until the request has gone out, should this be its last user.
void SendRelease(GDBusConnection* connection, const CookieInhibition::Service& service,
                 std::uint32_t cookie) {
  g_dbus_connection_call(
      connection, service.name, service.path, service.interface, service.release,
      g_variant_new("(u)", cookie), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
      [](GObject* connection, GAsyncResult* result, gpointer) {
        const GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr));
      },
      nullptr);
}

}  // namespace

struct CookieInhibition::Request {
  explicit Request(Service service) : service(service) {}
  ~Request() {
    if (context != nullptr) g_main_context_unref(context);
  }

  Service service;
  GObjectPtr<GDBusConnection> connection;
  // Where the answers to Inhibit come: private, so that waiting for one runs nothing else.
  GMainContext* context = nullptr;
  std::optional<std::uint32_t> cookie;
  bool inFlight = false;
  // Whether an answer still to come is kept when it comes; released at once otherwise.
  bool wanted = false;
  // Takes the answer from the thread's main loop once Hold has stopped waiting for it.
  GSource* taker = nullptr;
};

CookieInhibition::CookieInhibition(const SessionBus& bus, Service service,
                                   GVariant* (*parameters)())
    : mBus(bus), mParameters(parameters), mRequest(std::make_shared<Request>(service)) {}

CookieInhibition::~CookieInhibition() {
  mRequest->wanted = false;
  if (mRequest->cookie)
    SendRelease(mRequest->connection.get(), mRequest->service, *mRequest->cookie);
}

CookieInhibition CookieInhibition::Notifications(const SessionBus& bus) {
  return {bus,
          {"org.freedesktop.Notifications", "/org/freedesktop/Notifications",
           "org.freedesktop.Notifications", "UnInhibit"},
          [] {
            GVariantBuilder hints;
            g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
            return g_variant_new("(ssa{sv})", "plovix", kReason, &hints);
          }};
}

CookieInhibition CookieInhibition::ScreenSaver(const SessionBus& bus) {
  return {bus,
          {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
           "org.freedesktop.ScreenSaver", "UnInhibit"},
          [] { return g_variant_new("(ss)", "Plovix", kReason); }};
}

CookieInhibition CookieInhibition::GnomeSession(const SessionBus& bus) {
  return {bus,
          {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
           "Uninhibit"},
          [] { return g_variant_new("(susu)", "plovix", 0U, kReason, kSuspendAndIdle); }};
}

CookieInhibition CookieInhibition::PowerManagement(const SessionBus& bus) {
  return {bus,
          {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
           "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"},
          [] { return g_variant_new("(ss)", "Plovix", kReason); }};
}

CookieInhibition CookieInhibition::MateScreenSaver(const SessionBus& bus) {
  return {bus,
          {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver", "UnInhibit"},
          [] { return g_variant_new("(ss)", "Plovix", kReason); }};
}

bool CookieInhibition::Hold() {
  Request& request = *mRequest;
  if (request.cookie) return true;
  if (!request.inFlight) {
    if (!mBus.HasOwner(request.service.name)) return false;
    Ask(mBus.Connection());
  }
  request.wanted = true;

  bool timeUp = false;
  GSource* timer = g_timeout_source_new(SessionBus::kWaitMs);
  g_source_set_callback(
      timer,
      [](gpointer up) -> gboolean {
        *static_cast<bool*>(up) = true;
        return G_SOURCE_REMOVE;
      },
      &timeUp, nullptr);
  g_source_attach(timer, request.context);
  while (request.inFlight && !timeUp) g_main_context_iteration(request.context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);

  if (request.inFlight && request.taker == nullptr) {
    // Qt's event loop goes round GLib's default main context on the main thread, as Qt is built
    // with GLib on Debian (QT_FEATURE_glib) and QT_NO_GLIB is not set; otherwise the answer is
    // taken at the next Hold only.
    request.taker = NewNestedContextSource(request.context);
    GMainContext* loop = g_main_context_ref_thread_default();
    g_source_attach(request.taker, loop);
    g_main_context_unref(loop);
  }
  return request.cookie.has_value() || request.inFlight;
}

void CookieInhibition::Ask(GDBusConnection* connection) {
  Request& request = *mRequest;
  if (request.context == nullptr) {
    request.context = g_main_context_new_with_flags(G_MAIN_CONTEXT_FLAGS_OWNERLESS_POLLING);
  }
  request.connection.reset(G_DBUS_CONNECTION(g_object_ref(connection)));
  // No time limit: the answer is awaited for as long as the service and the connection live, and
  // ends with an error when either goes.
  g_main_context_push_thread_default(request.context);
  g_dbus_connection_call(connection, request.service.name, request.service.path,
                         request.service.interface, "Inhibit", mParameters(), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, nullptr, Answered,
                         new std::shared_ptr<Request>(mRequest));
  g_main_context_pop_thread_default(request.context);
  request.inFlight = true;
}

void CookieInhibition::Answered(GObject* connection, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::shared_ptr<Request>> owner(
      static_cast<std::shared_ptr<Request>*>(data));
  Request& request = **owner;
  const GVariantPtr reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr));
  request.inFlight = false;
  if (request.taker != nullptr) {
    g_source_destroy(request.taker);
    g_source_unref(request.taker);
    request.taker = nullptr;
  }
  if (!reply) return;
  std::uint32_t cookie = 0;
  g_variant_get(reply.get(), "(u)", &cookie);
  if (request.wanted) {
    request.cookie = cookie;
  } else {
    SendRelease(G_DBUS_CONNECTION(connection), request.service, cookie);
  }
}

void CookieInhibition::Release() {
  Request& request = *mRequest;
  request.wanted = false;
  if (!request.cookie) return;
  const std::uint32_t cookie = *request.cookie;
  request.cookie.reset();
  mBus.Call(request.service.name, request.service.path, request.service.interface,
            request.service.release, g_variant_new("(u)", cookie), nullptr);
}

bool CookieInhibition::Held() const {
  return mRequest->cookie.has_value();
}

bool CookieInhibition::Asked() const {
  return mRequest->inFlight;
}

}  // namespace Platform::Linux
