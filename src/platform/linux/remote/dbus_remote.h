#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <functional>
#include <optional>
#include <string>

#include "platform/plovix_remote.h"

namespace Platform::Linux {

// The running Plovix over the session bus, through its name app.plovix.Plovix. A call never
// starts Plovix by the bus's activation: only StartPlovix starts it, and only this program.
class DBusRemote : public PlovixRemote {
 public:
  using Bus = std::function<QDBusConnection()>;

  // The program is what StartPlovix starts. The bus is asked for at the first call, so that an
  // answer that needs none (--help) makes no connection.
  explicit DBusRemote(std::string program, Bus bus = &UsersSessionBus, int startTimeoutMs = 10000);

  // The user's session bus where the environment or the runtime folder names one, and no
  // connection otherwise: libdbus would start a bus of its own through the X server, which
  // outlives the command and holds no Plovix.
  static QDBusConnection UsersSessionBus();

  bool CanTellMode() const override { return true; }
  ModeReading Mode() override;
  Answer Ask(ModeRequest request) override;
  Start StartPlovix() override;

  // The program that runs this process, as the system names it.
  static std::string ThisProgram();

 private:
  // The reply of a call to the running Plovix, or of the bus's own call before it that failed.
  struct PlovixReply {
    QDBusMessage message;
    bool fromBus = false;
  };

  // Why the bus cannot be asked at all, or nothing where it can.
  std::optional<Answer> Unusable();
  QDBusMessage Call(QDBusMessage message);
  PlovixReply CallPlovix(const QString& interface, const QString& method,
                         const QList<QVariant>& arguments);
  static Answer Failure(const PlovixReply& reply);

  std::string mProgram;
  Bus mBus;
  int mStartTimeoutMs;
};

}  // namespace Platform::Linux
