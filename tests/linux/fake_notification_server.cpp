/*
 * Answers org.freedesktop.Notifications on the session bus through a FakeDBusService whose handler
 * passes each call to Answer. Calls copies the record out under the same mutex, from the test's
 * thread. GetCapabilities lists "inhibitions" only when the constructor was asked to. Inhibit,
 * Notify and UnInhibit each add one line to mCalls, and Inhibit's reply goes out mInhibitDelay
 * later.
 */
#include "linux/fake_notification_server.h"

#include <gio/gio.h>

namespace Support {
namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

// Every Inhibit gets this same cookie, so an UnInhibit of any of them is recorded as "UnInhibit
// 42".
constexpr std::uint32_t kCookie = 42;

}  // namespace

// mService is the last member, so it is built after mInhibitions, mInhibitDelay and the mutex that
// Answer uses.
FakeNotificationServer::FakeNotificationServer(bool inhibitions,
                                               std::chrono::milliseconds inhibitDelay)
    : mInhibitions(inhibitions),
      mInhibitDelay(inhibitDelay),
      mService(std::make_unique<FakeDBusService>(
          g_getenv("DBUS_SESSION_BUS_ADDRESS"), "org.freedesktop.Notifications",
          "/org/freedesktop/Notifications", kIntrospection,
          FakeDBusService::CallHandler(
              [this](const FakeDBusService::Call& call) { return Answer(call); }))) {}

std::vector<std::string> FakeNotificationServer::Calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

GVariant* FakeNotificationServer::Answer(const FakeDBusService::Call& call) {
  const std::string& method = call.method;
  GVariant* parameters = call.parameters;
  // Reads only mInhibitions, which is fixed at construction, so it needs no lock. False gives
  // ["body"] and true gives ["body", "inhibitions"].
  if (method == "GetCapabilities") {
    const gchar* capabilities[] = {"body", "inhibitions"};
    return g_variant_new("(@as)", g_variant_new_strv(capabilities, mInhibitions ? 2 : 1));
  }
  std::lock_guard<std::mutex> lock(mMutex);
  if (method == "Inhibit") {
    const gchar* entry = nullptr;
    const gchar* reason = nullptr;
    g_variant_get(parameters, "(&s&s@a{sv})", &entry, &reason, nullptr);
    mCalls.push_back(std::string("Inhibit ") + entry + " / " + reason);
    *call.replyDelay = mInhibitDelay;
    // The service holds this reply back by mInhibitDelay (never, for kNever) and meanwhile goes on
    // answering other calls.
    return g_variant_new("(u)", kCookie);
  }
  if (method == "Notify") {
    const gchar* application = nullptr;
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    // &s borrows the strings from parameters, and nullptr skips a value. Only the 1st, 4th and 5th
    // parameters are read, and they are recorded as application, summary and body.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &application, nullptr, nullptr, &summary,
                  &body, nullptr, nullptr, nullptr);
    mCalls.push_back(std::string("Notify ") + application + " / " + summary + " / " + body);
    return g_variant_new("(u)", 1U);
  }
  // The introspection has four methods and the other three return above, so this is UnInhibit; its
  // nullptr reply carries no values.
  std::uint32_t cookie = 0;
  g_variant_get(parameters, "(u)", &cookie);
  mCalls.push_back("UnInhibit " + std::to_string(cookie));
  return nullptr;
}

}  // namespace Support
