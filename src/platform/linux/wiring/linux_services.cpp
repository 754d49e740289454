/*
 * Passes the journal's default file to the desktop services, which restore what it holds.
 */
#include "platform/linux/wiring/linux_services.h"

#include "platform/linux/presentation/restore_journal.h"

namespace Platform::Linux {

void LinuxServices::RestoreLeftovers() {
  mDesktop.RestoreLeftovers(RestoreJournal::DefaultFile());
}

}  // namespace Platform::Linux
