#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace Support {

// QtDBus hands calls to the event loop of the receiver's thread, which needs an application
// object: one for the whole test program.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { mApplication = std::make_unique<QCoreApplication>(mArgc, mArgv); }
  void TearDown() override { mApplication.reset(); }

 private:
  int mArgc = 1;
  char mName[6] = "tests";
  char* mArgv[2] = {mName, nullptr};
  std::unique_ptr<QCoreApplication> mApplication;
};

// An event loop on a thread of its own, as Qt's event loop runs in Plovix, with a connection of
// its own to the test's session bus (or another) for what runs there.
class QtLoopThread {
 public:
  explicit QtLoopThread(QString address = QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")))
      : mConnection(QDBusConnection::connectToBus(address, mConnectionName)) {
    QObject::connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
    mContext->moveToThread(&mThread);
    mThread.start();
  }
  // Whatever runs on the loop must have been ended by then, through Run.
  ~QtLoopThread() {
    mThread.quit();
    mThread.wait();
    QDBusConnection::disconnectFromBus(mConnectionName);
  }
  QtLoopThread(const QtLoopThread&) = delete;
  QtLoopThread& operator=(const QtLoopThread&) = delete;

  const QDBusConnection& Connection() const { return mConnection; }
  // Runs the work on the loop and waits for it.
  void Run(std::function<void()> work) {
    QMetaObject::invokeMethod(mContext, std::move(work), Qt::BlockingQueuedConnection);
  }
  // Runs the work on the loop and returns at once.
  void Post(std::function<void()> work) {
    QMetaObject::invokeMethod(mContext, std::move(work), Qt::QueuedConnection);
  }

 private:
  static inline std::atomic<int> sConnections{0};
  const QString mConnectionName = QStringLiteral("loop-%1").arg(++sConnections);
  QDBusConnection mConnection;
  QThread mThread;
  QObject* mContext = new QObject;  // deleted on the loop's thread as the loop ends
};

}  // namespace Support
