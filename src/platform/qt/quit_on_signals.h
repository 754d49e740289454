#pragma once

#include <QSocketNotifier>
#include <memory>

namespace Platform::Qt {

// Turns SIGTERM, SIGINT and SIGHUP into a normal end of the event loop, so that the application's
// close event runs and the options are saved, as after the Exit command.
class QuitOnSignals {
 public:
  QuitOnSignals();
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> mNotifier;
};

}  // namespace Platform::Qt
