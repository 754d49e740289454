#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Support {

// A private D-Bus session with the dconf settings backend, for this whole test process: GIO
// reads its environment once, so the variables are set before anything uses it. Schemas that no
// installed package provides here are copies of the desktops' own (same id, key and type).
class LinuxSession {
 public:
  LinuxSession();
  ~LinuxSession();

  const std::vector<std::string>& Environment() const { return mEnvironment; }
  pid_t BusPid() const { return mBus->Pid(); }
  // Ends the bus (if something else has not) and starts a new one at the same address, as a new
  // login would; the settings stored on disk stay.
  void RestartBus();
  // Runs a command (gsettings, dconf, xfconf-query) in the session; its output, or "(failed)".
  std::string Output(const std::vector<std::string>& argv) const;

 private:
  void StartBus();

  TemporaryFolder mFolder;
  std::vector<std::string> mEnvironment;
  std::unique_ptr<Desktop::Process> mBus;
};

}  // namespace Support
