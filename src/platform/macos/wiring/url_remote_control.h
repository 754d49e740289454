#pragma once

#include "platform/qt/qt_open_url_events.h"
#include "platform/wiring/remote_control.h"

namespace Platform::MacOS {

// Plovix switched from outside on macOS: the plovix:// addresses that the system opens in it.
class UrlRemoteControl : public RemoteControl {
 public:
  explicit UrlRemoteControl(RemoteEntries entries) : mUrlEvents(std::move(entries.openUrl)) {}

  // The addresses are taken from the start on; nothing else is served.
  void Serve() override {}
  // Nobody follows the mode through an address.
  void ModeChanged(bool /*on*/) override {}

 private:
  Qt::QtOpenUrlEvents mUrlEvents;
};

}  // namespace Platform::MacOS
