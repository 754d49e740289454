#pragma once

#include <QSocketNotifier>
#include <memory>

namespace Platform::Qt {

// Turns SIGTERM, SIGINT and SIGHUP into a normal end of the event loop, so that the application's
// close event runs and the options are saved, as after the Exit command. One signal or a burst of
// them ends the process the same way: with exit code 0, after a whole save.
class QuitOnSignals {
 public:
  // Catches the signals from now on; made before the application object, so that a signal in the
  // first moments is not lost.
  QuitOnSignals();
  // Once the end has begun, a late signal is ignored: it must not cut the save short.
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  // Ends the event loop at the first signal, also one caught before this call. Needs the
  // application object.
  void QuitEventLoop();

  // True when a signal ended the application, so that nobody may be there to answer a message.
  bool Received() const;

 private:
  std::unique_ptr<QSocketNotifier> mNotifier;
};

}  // namespace Platform::Qt
