#pragma once

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/debug_log.h"
#include "platform/linux/dbus/caller_check.h"
#include "platform/linux/remote/stamped_object.h"
#include "platform/mode_request.h"

namespace Platform::Linux {

class ExportedObject;
class Invocation;

// Plovix on the session bus: the name app.plovix.Plovix and the object /app/plovix/Plovix with
//  - app.plovix.Plovix: Activate(), Deactivate(), Toggle() and the read-only property
//    PresentationMode (b), announced by PropertiesChanged at every change;
//  - org.freedesktop.Application: ActivateAction with the actions activate, deactivate and
//    toggle (what `gapplication action` and launchers call); its Activate and Open change nothing.
// Only a caller of the same user (or the superuser) is served. It answers on the event loop of the
// thread that creates it, over QtDBus.
class PresentationService {
 public:
  // Carries out a request and gives the answer once it is done (true) or has failed (false), once.
  // The source says which interface it came by, or that Plovix's own command line sent it. Still
  // wanted is asked when the request's turn comes: a request that has waited too long is not done.
  using Answer = std::function<void(bool done)>;
  using StillWanted = std::function<bool()>;
  using Requests = std::function<void(ModeRequest request, RequestSource source, Answer answer,
                                      StillWanted stillWanted)>;
  using Mode = std::function<bool()>;
  using Clock = StampedObject::Clock;

  static constexpr const char* kName = "app.plovix.Plovix";
  static constexpr const char* kPath = "/app/plovix/Plovix";
  static constexpr const char* kInterface = "app.plovix.Plovix";
  // What Plovix's own command line puts into the platform data of ActivateAction, so that the
  // log can say where a switch came from.
  static constexpr const char* kCommandLineKey = "plovix-command-line";
  // How long a switch may wait for its turn from the moment its call came: the bus's default
  // limit for a reply, which gdbus, dbus-send, GDBus and QtDBus callers wait. Past it, such a
  // caller has had NoReply and may well ask again, so the switch is not made and the late reply
  // says so.
  static constexpr std::chrono::milliseconds kWaitLimit{25000};

  PresentationService(QDBusConnection connection, Requests requests, Mode mode, DebugLog& log,
                      std::chrono::milliseconds waitLimit = kWaitLimit,
                      Clock clock = &std::chrono::steady_clock::now);
  ~PresentationService();
  PresentationService(const PresentationService&) = delete;
  PresentationService& operator=(const PresentationService&) = delete;

  // Whether the name is Plovix's: false where another process owns it or there is no bus.
  bool Serving() const { return mObject != nullptr; }
  // Presentation mode has changed: tells the bus.
  void ModeChanged(bool on);

 private:
  void OnCall(const QString& method, const Invocation& invocation);
  void OnApplicationCall(const QString& method, const Invocation& invocation);
  void Carry(ModeRequest request, RequestSource source, const Invocation& invocation);

  QDBusConnection mConnection;
  Requests mRequests;
  Mode mMode;
  DebugLog& mLog;
  std::chrono::milliseconds mWaitLimit;
  Clock mClock;
  std::unique_ptr<ExportedObject> mObject;
  std::unique_ptr<StampedObject> mStamped;
  CallerCheck mCallerCheck;
};

}  // namespace Platform::Linux
