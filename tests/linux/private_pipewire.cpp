#include "linux/private_pipewire.h"

#include <signal.h>
#include <stdlib.h>

#include <stdexcept>
#include <utility>

#include "desktop/desktop_session.h"
#include "desktop/listening_socket.h"
#include "desktop/pipewire_configuration.h"

namespace Support {

namespace fs = std::filesystem;

PrivatePipeWire::PrivatePipeWire() : PrivatePipeWire(fs::path()) {}

PrivatePipeWire::PrivatePipeWire(fs::path runtime) {
  // An empty path means a fresh runtime folder, which this process then points to.
  if (runtime.empty()) {
    mRuntime = mFolder.Path() / "runtime";
    fs::create_directories(mRuntime);
    // Only the owner may use it (0700), as the XDG runtime folder rules require.
    fs::permissions(mRuntime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
    // With these unset, clients find the daemon through XDG_RUNTIME_DIR alone.
    unsetenv("PIPEWIRE_REMOTE");
    unsetenv("PIPEWIRE_RUNTIME_DIR");
  } else {
    mRuntime = std::move(runtime);
  }
  Desktop::WritePipeWireConfiguration(mFolder.Path() / "config");
  Start();
}

void PrivatePipeWire::Start() {
  std::vector<std::string> environment = Environment();
  environment.push_back("PIPEWIRE_CONFIG_DIR=" + (mFolder.Path() / "config").string());
  mDaemon = std::make_unique<Desktop::Process>(std::vector<std::string>{"pipewire"}, environment,
                                               std::nullopt, mFolder.Path() / "daemon.log");
  if (!Desktop::WaitUntil([&] { return Desktop::Listening(Socket()); })) {
    throw std::runtime_error("the private PipeWire daemon did not start");
  }
}

void PrivatePipeWire::Kill() {
  mDaemon->Signal(SIGKILL);
  if (!mDaemon->WaitFor(std::chrono::seconds(10))) {
    throw std::runtime_error("the private PipeWire daemon did not end");
  }
  mDaemon.reset();
  fs::remove(Socket());
  fs::remove(mRuntime / "pipewire-0.lock");
}

std::unique_ptr<Desktop::Process> PrivatePipeWire::Run(const std::string& program,
                                                       const std::vector<std::string>& arguments) {
  const fs::path name = mFolder.Path() / "programs" / program;
  fs::create_directories(name.parent_path());
  if (!fs::exists(fs::symlink_status(name))) fs::create_symlink(PLOVIX_PIPEWIRE_STAND_IN, name);
  // Each run gets its own output file, e.g. the first run of "x" writes x-1.out.
  const fs::path output = mFolder.Path() / (program + "-" + std::to_string(++mRuns) + ".out");
  std::vector<std::string> argv{name.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto process = std::make_unique<Desktop::Process>(argv, Environment(), output);
  if (!Desktop::WaitUntil([&] { return fs::exists(output) && ReadFile(output) == "ready\n"; })) {
    throw std::runtime_error("the stand-in " + program + "'s stream is not in PipeWire's graph");
  }
  return process;
}

std::vector<std::string> PrivatePipeWire::Environment() const {
  return {"PATH=" + std::string(getenv("PATH")), "HOME=" + mFolder.Path().string(),
          "XDG_RUNTIME_DIR=" + mRuntime.string()};
}

}  // namespace Support
