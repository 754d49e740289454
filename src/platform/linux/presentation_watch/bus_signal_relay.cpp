#include "platform/linux/presentation_watch/bus_signal_relay.h"

namespace Platform::Linux {

BusSignalRelay::BusSignalRelay(std::function<void()> receive) : mReceive(std::move(receive)) {}

void BusSignalRelay::Receive() {
  mReceive();
}

}  // namespace Platform::Linux
