#include "platform/linux/remote/dbus_remote.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariantMap>
#include <filesystem>
#include <system_error>

#include "platform/linux/dbus/bus_call.h"
#include "platform/linux/remote/detached_start.h"
#include "platform/linux/remote/presentation_service.h"

namespace Platform::Linux {
namespace {

const QString kName = QString::fromUtf8(PresentationService::kName);
const QString kPath = QString::fromUtf8(PresentationService::kPath);

// Whether the call failed because nobody owns the name.
bool NobodyThere(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ErrorMessage &&
         (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown" ||
          reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner");
}

}  // namespace

DBusRemote::DBusRemote(std::string program, Bus bus, int startTimeoutMs)
    : mProgram(std::move(program)), mBus(std::move(bus)), mStartTimeoutMs(startTimeoutMs) {}

QDBusConnection DBusRemote::UsersSessionBus() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
      (!runtime.isEmpty() &&
       std::filesystem::exists(std::filesystem::path(runtime.toStdString()) / "bus"))) {
    return QDBusConnection::sessionBus();
  }
  return QDBusConnection(QStringLiteral("no session bus"));
}

std::string DBusRemote::ThisProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.string();
}

// A connection that was made and whose hello the bus never answered is a bus that does not
// answer; any other failure to connect leaves no bus to ask.
std::optional<PlovixRemote::Answer> DBusRemote::Unusable() {
  const QDBusConnection bus = mBus();
  if (bus.isConnected()) return std::nullopt;
  return bus.lastError().type() == QDBusError::NoReply ? Answer::BusSilent : Answer::Unreachable;
}

QDBusMessage DBusRemote::Call(QDBusMessage message) {
  message.setAutoStartService(false);
  // A switch waits for the desktop's services, which may take seconds; the bus's own limit holds.
  return mBus().call(message, QDBus::Block);
}

// The name's owner is asked by its unique name, and only if it runs as this user: a bus that
// admits other users' programs may let one of them take the name before Plovix.
DBusRemote::PlovixReply DBusRemote::CallPlovix(const QString& interface, const QString& method,
                                               const QList<QVariant>& arguments) {
  const QDBusMessage owner = Call(BusMethod(QStringLiteral("GetNameOwner"), {kName}));
  if (owner.type() != QDBusMessage::ReplyMessage || owner.signature() != u"s") {
    return {owner, true};
  }
  const QString unique = owner.arguments()[0].toString();
  const QDBusMessage user = Call(BusMethod(QStringLiteral("GetConnectionUnixUser"), {unique}));
  if (user.type() != QDBusMessage::ReplyMessage || user.signature() != u"u") return {user, true};
  if (user.arguments()[0].toUInt() != ::getuid()) {
    return {owner.createErrorReply(QDBusError::AccessDenied,
                                   kName + QStringLiteral(" belongs to another user"))};
  }
  QDBusMessage call = QDBusMessage::createMethodCall(unique, kPath, interface, method);
  call.setArguments(arguments);
  return {Call(call)};
}

PlovixRemote::Answer DBusRemote::Failure(const PlovixReply& reply) {
  if (NobodyThere(reply.message)) return Answer::NotRunning;
  // Plovix's own silence is its own: it may be busy with switches asked for before.
  if (reply.fromBus && reply.message.errorName() == u"org.freedesktop.DBus.Error.NoReply") {
    return Answer::BusSilent;
  }
  return Answer::Failed;
}

PlovixRemote::ModeReading DBusRemote::Mode() {
  if (const std::optional<Answer> unusable = Unusable()) return {*unusable};
  const PlovixReply reply = CallPlovix(
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
      {QString::fromUtf8(PresentationService::kInterface), QStringLiteral("PresentationMode")});
  if (reply.message.type() != QDBusMessage::ReplyMessage) return {Failure(reply)};
  if (reply.message.signature() != u"v") return {Answer::Failed};
  const QVariant value = qvariant_cast<QDBusVariant>(reply.message.arguments()[0]).variant();
  if (value.metaType() != QMetaType::fromType<bool>()) return {Answer::Failed};
  return {Answer::Done, value.toBool()};
}

PlovixRemote::Answer DBusRemote::Ask(ModeRequest request) {
  if (const std::optional<Answer> unusable = Unusable()) return *unusable;
  const std::string_view action = ModeRequestName(request);
  const PlovixReply reply = CallPlovix(
      QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"),
      {QString::fromLatin1(action.data(), static_cast<qsizetype>(action.size())), QVariantList(),
       QVariantMap{{QString::fromUtf8(PresentationService::kCommandLineKey), true}}});
  if (reply.message.type() == QDBusMessage::ReplyMessage) return Answer::Done;
  return Failure(reply);
}

PlovixRemote::Start DBusRemote::StartPlovix() {
  QDBusConnection bus = mBus();
  if (!bus.isConnected()) return Start::Ended;
  QEventLoop loop;
  Start result = Start::NoAnswer;
  auto finish = [&](Start outcome) {
    result = outcome;
    loop.quit();
  };
  // Watched before the start, so that the name cannot come unseen.
  QDBusServiceWatcher watcher(kName, bus, QDBusServiceWatcher::WatchForRegistration);
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop,
                   [&] { finish(Start::Answers); });
  const pid_t pid = StartDetached(mProgram);
  if (pid < 0) return Start::Ended;
  // A descriptor that becomes readable when the process ends (glibc 2.36 declares no C++ wrapper).
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  QSocketNotifier endWatch(ended, QSocketNotifier::Read);
  endWatch.setEnabled(ended >= 0);
  QObject::connect(&endWatch, &QSocketNotifier::activated, &loop, [&] {
    endWatch.setEnabled(false);
    int status = 0;
    ::waitpid(pid, &status, WNOHANG);
    // A Plovix that ends at once without a failure found another one starting (two presses of a
    // shortcut): that one will answer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) finish(Start::Ended);
  });
  QTimer::singleShot(mStartTimeoutMs, &loop, [&] { finish(Start::NoAnswer); });
  loop.exec();
  if (ended >= 0) ::close(ended);
  return result;
}

}  // namespace Platform::Linux
