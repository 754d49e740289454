// Switches presentation mode's notification and desktop icon changes on and off over and over,
// with its restore journal in JOURNAL, until it is killed. Creates READY when the switching
// begins. Usage: plovix_presentation_loop JOURNAL READY

#include <fstream>
#include <iostream>

#include "platform/debug_log.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/posix/posix_files.h"

namespace {

class StandardErrorLog : public Platform::DebugLog {
 public:
  void Write(const std::string& line) override { std::cerr << line << "\n"; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: plovix_presentation_loop JOURNAL READY\n";
    return 2;
  }
  Platform::Posix::PosixFiles files;
  StandardErrorLog log;
  Platform::Linux::RestoreJournal journal(files, argv[1], log);
  Platform::Linux::LinuxScriptEngine engine(nullptr, journal, log);
  std::ofstream{argv[2]};
  for (bool on = true;; on = !on) {
    engine.Run({Platform::PresentationAction::DisableNotifications, on}, "");
    engine.Run({Platform::PresentationAction::HideDesktopIcons, on}, "");
  }
}
