/*
 * Exports Plovix's presentation switch on the session bus and turns incoming calls into requests
 * for the Requests callback. The constructor wraps an ExportedObject in a StampedObject that notes
 * when each call arrived, registers it, and then claims the name. Both are kept only if the name
 * is won, and from then on mObject being set is what Serving, ModeChanged and the destructor test.
 * Each call is sorted by interface and its caller's user is checked; the reply then waits for the
 * switch, or says that the call came too late.
 */
#include "platform/linux/remote/presentation_service.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/linux/dbus/bus_call.h"
#include "platform/linux/dbus/exported_object.h"
#include "platform/linux/dbus/variant_dict.h"

namespace Platform::Linux {
namespace {

// Introspection data for both interfaces, handed to ExportedObject as text; it fixes the argument
// order that OnApplicationCall reads.
constexpr const char* kInterfacesXml = R"xml(  <interface name="app.plovix.Plovix">
    <method name="Activate"/>
    <method name="Deactivate"/>
    <method name="Toggle"/>
    <property name="PresentationMode" type="b" access="read"/>
  </interface>
  <interface name="org.freedesktop.Application">
    <method name="Activate">
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="Open">
      <arg type="as" name="uris" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg type="s" name="action_name" direction="in"/>
      <arg type="av" name="parameter" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
  </interface>)xml";

constexpr auto kApplication = u"org.freedesktop.Application";

// The methods of app.plovix.Plovix and the actions of org.freedesktop.Application.
constexpr std::array<std::pair<const char16_t*, ModeRequest>, 3> kMethods{{
    {u"Activate", ModeRequest::Activate},
    {u"Deactivate", ModeRequest::Deactivate},
    {u"Toggle", ModeRequest::Toggle},
}};

}  // namespace

PresentationService::PresentationService(QDBusConnection connection, Requests requests, Mode mode,
                                         DebugLog& log, std::chrono::milliseconds waitLimit,
                                         Clock clock)
    : mConnection(std::move(connection)),
      mRequests(std::move(requests)),
      mMode(std::move(mode)),
      mLog(log),
      mWaitLimit(waitLimit),
      mClock(std::move(clock)),
      mCallerCheck(mConnection) {
  // Without a bus no object is made, so Serving stays false and both ModeChanged and the
  // destructor do nothing.
  if (!mConnection.isConnected()) return;
  RegisterVariantDict();
  // The property getter reads mMode at each Get, so no copy has to be kept in step with
  // ModeChanged.
  auto object = std::make_unique<ExportedObject>(
      QString::fromUtf8(kInterfacesXml),
      [this](const QString& method, const Invocation& invocation) { OnCall(method, invocation); },
      [this](const QString&) -> QVariant { return mMode(); });
  // The object is there before the name, so that a call that comes as soon as the name is
  // owned finds it.
  auto stamped = std::make_unique<StampedObject>(*object, mClock);
  const QString path = QString::fromUtf8(kPath);
  // On failure the object and the stamper are dropped at the end of the constructor, and the name
  // is never requested.
  if (!mConnection.registerVirtualObject(path, stamped->Registered())) return;
  const QDBusMessage reply = mConnection.call(
      BusMethod(QStringLiteral("RequestName"), {QString::fromUtf8(kName), 4U /* DO_NOT_QUEUE */}),
      QDBus::Block);
  // An error reply carries no u, so the signature is checked before the first argument is read;
  // any answer other than 1 leaves the name to another process.
  if (reply.signature() == u"u" && reply.arguments()[0].toUInt() == 1 /* PRIMARY_OWNER */) {
    mObject = std::move(object);
    mStamped = std::move(stamped);
    return;
  }
  // Unregistered while stamped still lives, as StampedObject requires; both are destroyed when the
  // constructor ends.
  mConnection.unregisterObject(path);
  mLog.Write(std::string("The session bus name ") + kName +
             " is owned by another process: Plovix cannot be switched over D-Bus.");
}

// Unregistering comes before the members are destroyed, so no call reaches the stamper as it goes;
// ReleaseName is sent without waiting for a reply.
PresentationService::~PresentationService() {
  if (!mObject) return;
  mConnection.unregisterObject(QString::fromUtf8(kPath));
  mConnection.send(BusMethod(QStringLiteral("ReleaseName"), {QString::fromUtf8(kName)}));
}

void PresentationService::ModeChanged(bool on) {
  if (!mObject) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromUtf8(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  // For ModeChanged(true) the signal carries ("app.plovix.Plovix", {PresentationMode: true}, []):
  // the new value itself, and no invalidated names.
  VariantDict changed;
  changed.Add(QStringLiteral("PresentationMode"), on);
  signal << QString::fromUtf8(kInterface) << QVariant::fromValue(changed) << QStringList();
  mConnection.send(signal);
}

void PresentationService::OnCall(const QString& method, const Invocation& invocation) {
  if (invocation.Interface() == kApplication) {
    OnApplicationCall(method, invocation);
    return;
  }
  for (const auto& [name, request] : kMethods) {
    if (method == name) Carry(request, RequestSource::DBus, invocation);
  }
}

void PresentationService::OnApplicationCall(const QString& method, const Invocation& invocation) {
  if (method != u"ActivateAction") {
    // Plovix has no window to raise and no document to open.
    invocation.Return();
    return;
  }
  const QList<QVariant> arguments = invocation.Arguments();
  const QString action = arguments[0].toString();
  const auto parameters = qdbus_cast<QList<QDBusVariant>>(arguments[1]);
  const std::string name = action.toStdString();
  // An action name that ModeRequestNamed does not know gets InvalidArgs, and nothing is switched.
  const std::optional<ModeRequest> request = ModeRequestNamed(name);
  if (!request) {
    invocation.Fail(QDBusError::InvalidArgs, QStringLiteral("No action named %1").arg(action));
    return;
  }
  if (!parameters.isEmpty()) {
    invocation.Fail(QDBusError::InvalidArgs,
                    QStringLiteral("The action %1 takes no parameter").arg(action));
    return;
  }
  const QVariant mark =
      qdbus_cast<VariantDict>(arguments[2]).Value(QString::fromUtf8(kCommandLineKey));
  // Only a bool true under kCommandLineKey marks the command line; a missing key, a false, or a
  // string "true" all count as a launcher.
  const bool fromCommandLine = mark.metaType() == QMetaType::fromType<bool>() && mark.toBool();
  Carry(*request, fromCommandLine ? RequestSource::CommandLine : RequestSource::Launcher,
        invocation);
}

// The reply is left open: each outcome holds its own deferred reply, made now while the invocation
// is at hand, and the outcome decides which of them is sent.
void PresentationService::Carry(ModeRequest request, RequestSource source,
                                const Invocation& invocation) {
  // Whether the request has waited for its turn past the limit since its call came; once it has,
  // it stays so.
  const auto late = std::make_shared<bool>(false);
  // The arrival is when the call came off the connection, so time spent checking the caller and
  // queued behind earlier switches counts: with a 25 s limit, a call that came at t and is asked
  // at t+26 s is late for good.
  const StillWanted stillWanted = [late, clock = mClock, limit = mWaitLimit,
                                   arrival = mStamped->Arrival()] {
    *late = *late || clock() - arrival > limit;
    return !*late;
  };
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(mWaitLimit).count();
  const auto tooLate =
      [&log = mLog, request, seconds,
       reply = invocation.FailLater(
           QDBusError::Failed, QStringLiteral("Not switched: the call waited more than %1 s behind "
                                              "earlier switches")
                                   .arg(seconds))] {
        log.Write(std::string("Presentation mode: ") + std::string(ModeRequestName(request)) +
                  " over D-Bus waited more than " + std::to_string(seconds) +
                  " s behind earlier switches, not done.");
        reply.Send();
      };
  // The reply waits for the switch, so that a caller that goes on once it has it finds the mode
  // as it asked, and a switch that never comes is not answered as done.
  const auto carryOut =
      [this, request, source, stillWanted, late, tooLate, done = invocation.ReturnLater(),
       failed = invocation.FailLater(
           QDBusError::Failed,
           QStringLiteral("Presentation mode could not be switched; Plovix's log says why"))] {
        if (!stillWanted()) {
          tooLate();
          return;
        }
        // stillWanted is asked again when the request's turn comes; a refusal after the limit has
        // passed is answered as too late rather than as a failure.
        mRequests(
            request, source,
            [done, failed, late, tooLate](bool switched) {
              if (switched) {
                done.Send();
              } else if (*late) {
                tooLate();
              } else {
                failed.Send();
              }
            },
            stillWanted);
      };
  // carryOut runs only for a caller of Plovix's own user; any other caller gets AccessDenied, and
  // a caller gone before the check finishes is only logged.
  mCallerCheck.IfFromOwnUser(
      invocation,
      invocation.FailLater(
          QDBusError::AccessDenied,
          QStringLiteral("Only the user Plovix runs as may switch presentation mode")),
      carryOut, [this, request] {
        mLog.Write(std::string("Presentation mode: ") + std::string(ModeRequestName(request)) +
                   " from a caller that left the bus before it could be checked, not done.");
      });
}

}  // namespace Platform::Linux
