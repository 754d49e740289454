/*
 * Serves one of five inhibit interfaces, chosen by Kind through Of, with a FakeDBusService whose
 * handler passes each call to Answer. Answer records every call in mCalls and every Inhibit in
 * mInhibitions under mMutex, and Calls, MostHeld and Held read them from the test's thread. Held
 * decides for each inhibition whether it still stands. A logind one stands while the caller keeps
 * its end of a pipe open; any other stands until it is released or its sender leaves the bus.
 */
#include "linux/fake_screen_inhibitors.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace Support {
namespace {

struct Interface {
  const char* name;
  const char* path;
  const char* interface;
  const char* xml;
};

// Gives the bus name, object path, interface and introspection for each kind. Logind breaks out to
// the return below, which also serves any value the switch does not match.
Interface Of(FakeScreenInhibitor::Kind kind) {
  switch (kind) {
    case FakeScreenInhibitor::Kind::ScreenSaver:
      return {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
              "org.freedesktop.ScreenSaver",
              R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)"};
    case FakeScreenInhibitor::Kind::GnomeSession:
      return {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
              R"(<node><interface name="org.gnome.SessionManager">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/>
    <arg type="s" direction="in"/><arg type="u" direction="in"/>
    <arg type="u" direction="out"/></method>
  <method name="Uninhibit"><arg type="u" direction="in"/></method>
</interface></node>)"};
    case FakeScreenInhibitor::Kind::PowerManagement:
      return {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
              "org.freedesktop.PowerManagement.Inhibit",
              R"(<node><interface name="org.freedesktop.PowerManagement.Inhibit">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)"};
    case FakeScreenInhibitor::Kind::MateScreenSaver:
      return {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver",
              R"(<node><interface name="org.mate.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)"};
    case FakeScreenInhibitor::Kind::Logind:
      break;
  }
  return {"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
          R"(<node><interface name="org.freedesktop.login1.Manager">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="h" direction="out"/></method>
</interface></node>)"};
}

// Polls the read end with a zero timeout, so it never waits. POLLHUP shows that every write end is
// closed; no event, or a failed poll, counts as still open.
bool Closed(int lock) {
  pollfd peer{lock, POLLIN, 0};
  return ::poll(&peer, 1, 0) == 1 && (peer.revents & POLLHUP) != 0;
}

}  // namespace

FakeScreenInhibitor::FakeScreenInhibitor(Kind kind, const std::string& address,
                                         std::chrono::milliseconds inhibitDelay)
    : mKind(kind), mInhibitDelay(inhibitDelay) {
  const Interface interface = Of(kind);
  mService = std::make_unique<FakeDBusService>(
      address, interface.name, interface.path, interface.xml,
      FakeDBusService::CallHandler(
          [this](const FakeDBusService::Call& call) { return Answer(call); }));
}

std::string FakeScreenInhibitor::BusName(Kind kind) {
  return Of(kind).name;
}

// Reset here so the service is destroyed before the read ends are closed; left to member order, it
// would go only after this body ran.
FakeScreenInhibitor::~FakeScreenInhibitor() {
  mService.reset();
  for (const auto& inhibition : mInhibitions) {
    if (inhibition.lock >= 0) ::close(inhibition.lock);
  }
}

GVariant* FakeScreenInhibitor::Answer(const FakeDBusService::Call& call) {
  std::lock_guard<std::mutex> lock(mMutex);
  // UnInhibit, or Uninhibit for GnomeSession, is recorded under the method's own name, e.g.
  // "Uninhibit 40". Every inhibition with that cookie is marked released and stays so; an unknown
  // cookie marks none.
  if (call.method != "Inhibit") {
    std::uint32_t cookie = 0;
    g_variant_get(call.parameters, "(u)", &cookie);
    mCalls.push_back(call.method + " " + std::to_string(cookie));
    for (auto& inhibition : mInhibitions) {
      inhibition.released = inhibition.released || inhibition.cookie == cookie;
    }
    return nullptr;
  }
  *call.replyDelay = mInhibitDelay;
  // The reply delay was just set for every kind's Inhibit, logind's included. This count looks
  // only at the released flag, not at departed senders or closed pipes. With two earlier
  // inhibitions, one of them released, held is 1 and mMostHeld becomes at least 2.
  const auto held = std::count_if(mInhibitions.begin(), mInhibitions.end(),
                                  [](const Inhibition& earlier) { return !earlier.released; });
  mMostHeld = std::max(mMostHeld, static_cast<int>(held) + 1);
  // Cookies run 40, 41, 42 by index, and the list only grows, so each cookie is unique. The sender
  // is kept for Held's bus check.
  Inhibition inhibition{static_cast<std::uint32_t>(40 + mInhibitions.size()), call.sender};
  const gchar* first = nullptr;
  const gchar* second = nullptr;
  switch (mKind) {
    case Kind::ScreenSaver:
    case Kind::PowerManagement:
    case Kind::MateScreenSaver:
      g_variant_get(call.parameters, "(&s&s)", &first, &second);
      mCalls.push_back(std::string("Inhibit ") + first + " / " + second);
      break;
    case Kind::GnomeSession: {
      std::uint32_t window = 0;
      std::uint32_t flags = 0;
      // GNOME's order is string, window, string, flags; the window is read but not recorded.
      g_variant_get(call.parameters, "(&su&su)", &first, &window, &second, &flags);
      mCalls.push_back(std::string("Inhibit ") + first + " / " + second + " / flags " +
                       std::to_string(flags));
      break;
    }
    case Kind::Logind: {
      const gchar* why = nullptr;
      const gchar* mode = nullptr;
      g_variant_get(call.parameters, "(&s&s&s&s)", &first, &second, &why, &mode);
      mCalls.push_back(std::string("Inhibit ") + first + " / " + second + " / " + why + " / " +
                       mode);
      // The write end travels to the caller through the reply's descriptor list, which keeps its
      // own copy, so closing ends[1] here leaves the list's copy. The reply's h value is the index
      // in that list, and our read end goes into the record.
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
      const gint index = g_unix_fd_list_append(call.replyDescriptors, ends[1], nullptr);
      ::close(ends[1]);
      inhibition.lock = ends[0];
      mInhibitions.push_back(inhibition);
      return g_variant_new("(h)", index);
    }
  }
  mInhibitions.push_back(inhibition);
  return g_variant_new("(u)", inhibition.cookie);
}

std::vector<std::string> FakeScreenInhibitor::Calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

int FakeScreenInhibitor::MostHeld() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMostHeld;
}

int FakeScreenInhibitor::Held() const {
  // Copied under the lock and counted outside it, so the poll and the bus query do not hold up
  // Answer on the service's thread.
  std::vector<Inhibition> inhibitions;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    inhibitions = mInhibitions;
  }
  int held = 0;
  for (const auto& inhibition : inhibitions) {
    // A logind inhibition counts until its pipe hangs up, whatever its released flag. A cookie one
    // counts only while it is unreleased and its sender still owns its name, so a caller that left
    // without UnInhibit no longer counts.
    if (inhibition.lock >= 0) {
      held += Closed(inhibition.lock) ? 0 : 1;
    } else if (!inhibition.released && mService->HasOwner(inhibition.sender)) {
      ++held;
    }
  }
  return held;
}

}  // namespace Support
