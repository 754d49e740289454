#pragma once

#include <QObject>
#include <functional>

namespace Platform::Linux {

// QtDBus hands a bus signal only to a slot: this one passes it on to a function.
class BusSignalRelay : public QObject {
  Q_OBJECT

 public:
  explicit BusSignalRelay(std::function<void()> receive);

 public Q_SLOTS:
  void Receive();

 private:
  std::function<void()> mReceive;
};

}  // namespace Platform::Linux
