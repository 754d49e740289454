/*
 * Asks the compositor over D-Bus for a session that records a monitor, starts it and waits for the
 * PipeWire node of its stream. Every call goes through Call on this object's connection. Both
 * signal subscriptions deliver into mContext, which only Until and the destructor iterate, so the
 * callbacks set mNode, mNodeTold and mClosed on this thread during those waits. The constructor's
 * order is session, stream, subscriptions, then Start; Stop and the destructor then wait for
 * Closed.
 */
#include "sessions/screen_cast.h"

#include <chrono>
#include <stdexcept>

#include "desktop/desktop_session.h"

namespace Sessions {
namespace {

using Platform::Linux::GErrorPtr;
using Platform::Linux::GVariantPtr;

constexpr const char* kService = "org.gnome.Mutter.ScreenCast";
constexpr const char* kPath = "/org/gnome/Mutter/ScreenCast";
constexpr const char* kSessionInterface = "org.gnome.Mutter.ScreenCast.Session";
constexpr const char* kStreamInterface = "org.gnome.Mutter.ScreenCast.Stream";

}  // namespace

ScreenCast::ScreenCast(const RealSession& session) : mContext(g_main_context_new()) {
  GError* error = nullptr;
  mConnection.reset(g_dbus_connection_new_for_address_sync(
      session.BusAddress().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  if (!mConnection) {
    const GErrorPtr failure(error);
    throw std::runtime_error(std::string("no connection for the screen cast: ") + failure->message);
  }
  // Passing null for the array gives an empty options dictionary; the reply's object path becomes
  // mSession, the path of every later session call.
  Call(kPath, "org.gnome.Mutter.ScreenCast", "CreateSession", g_variant_new("(a{sv})", nullptr),
       G_VARIANT_TYPE("(o)"), &mSession);
  std::string stream;
  // An empty connector string; the reply is the stream's object path, used only to filter that
  // stream's signal.
  Call(mSession, kSessionInterface, "RecordMonitor", g_variant_new("(sa{sv})", "", nullptr),
       G_VARIANT_TYPE("(o)"), &stream);
  // Mutter tells the node once the stream is in PipeWire's graph, after the start.
  mAdded = Subscribe(kStreamInterface, "PipeWireStreamAdded", stream,
                     [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer data) {
                       // The object comes back through the user data, which Subscribe sets to
                       // this.
                       auto* cast = static_cast<ScreenCast*>(data);
                       g_variant_get(parameters, "(u)", &cast->mNode);
                       cast->mNodeTold = true;
                     });
  // Both subscriptions exist before Start, so neither signal can arrive before anyone listens for
  // it.
  mClosing =
      Subscribe(kSessionInterface, "Closed", mSession,
                [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant*, gpointer data) { static_cast<ScreenCast*>(data)->mClosed = true; });
  Call(mSession, kSessionInterface, "Start", nullptr, nullptr, nullptr);
  // Until also stops on Closed, so a session that ends early fails at once rather than after 30
  // seconds; Closed coming first leaves mNodeTold false and still throws.
  if (!Until([&] { return mNodeTold || mClosed; }) || !mNodeTold) {
    throw std::runtime_error("mutter did not tell the screen cast's PipeWire node");
  }
}

ScreenCast::~ScreenCast() {
  // Skipped once Closed has come; a throwing Stop is caught because an exception leaving a
  // destructor would terminate the program.
  if (!mClosed) {
    try {
      Stop();
    } catch (const std::exception&) {
      // The connection's end below ends the cast too.
    }
  }
  g_dbus_connection_signal_unsubscribe(mConnection.get(), mAdded);
  g_dbus_connection_signal_unsubscribe(mConnection.get(), mClosing);
  g_dbus_connection_close_sync(mConnection.get(), nullptr, nullptr);
  mConnection.reset();
  // Runs whatever the unsubscribing and closing left queued on the context before mContext is
  // released with the object.
  while (g_main_context_iteration(mContext.get(), FALSE) != FALSE) {
  }
}

void ScreenCast::Stop() {
  Call(mSession, kSessionInterface, "Stop", nullptr, nullptr, nullptr);
  if (!Until([&] { return mClosed; })) {
    throw std::runtime_error("mutter did not close the screen cast");
  }
}

void ScreenCast::Call(const std::string& path, const char* interface, const char* method,
                      GVariant* parameters, const GVariantType* replyType,
                      std::string* objectPath) {
  GError* error = nullptr;
  const GVariantPtr reply(g_dbus_connection_call_sync(
      mConnection.get(), kService, path.c_str(), interface, method, parameters, replyType,
      G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error));
  if (!reply) {
    const GErrorPtr failure(error);
    throw std::runtime_error(std::string("mutter's ") + method + ": " + failure->message);
  }
  // The (&o) format borrows the path from the reply, so it is copied before reply is freed at the
  // end of the call.
  if (objectPath != nullptr) {
    const gchar* object = nullptr;
    g_variant_get(reply.get(), "(&o)", &object);
    *objectPath = object;
  }
}

unsigned ScreenCast::Subscribe(const char* interface, const char* signal, const std::string& path,
                               GDBusSignalCallback callback) {
  // The signals come in the context that is the thread's default when subscribing: the cast's own.
  g_main_context_push_thread_default(mContext.get());
  const unsigned id = g_dbus_connection_signal_subscribe(
      mConnection.get(), nullptr, interface, signal, path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, callback, this, nullptr);
  g_main_context_pop_thread_default(mContext.get());
  return id;
}

bool ScreenCast::Until(const std::function<bool()>& condition) {
  return ::Desktop::WaitUntil(
      [&] {
        // Dispatches every pending signal without blocking before each test of the condition,
        // since nothing else iterates mContext.
        while (g_main_context_iteration(mContext.get(), FALSE) != FALSE) {
        }
        return condition();
      },
      std::chrono::seconds(30));
}

}  // namespace Sessions
