/*
 * Starts a private dbus-daemon whose socket sits in a temporary folder and runs gdbus calls
 * against it, either as the test's user or as uid and gid 65534 through setpriv. The constructor
 * writes the configuration, launches the daemon and waits for its socket to listen, in that order.
 * Address is shared by the daemon's command line and every call, and each call's reply or error is
 * read back from one file in the same folder.
 */
#include "linux/open_bus.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "desktop/desktop_session.h"
#include "desktop/listening_socket.h"

namespace fs = std::filesystem;

namespace Support {
namespace {

// The default policy lets connections from any user in, while the included session configuration
// supplies everything else.
constexpr const char* kConfiguration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="*"/></policy>
</busconfig>
)";

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

OpenBus::OpenBus() {
  // The user nobody reaches the bus's socket through the folder.
  fs::permissions(mFolder.Path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // The file has to be complete before the daemon starts, since the daemon reads it from its
  // command line at launch.
  std::ofstream(mFolder.Path() / "bus.conf") << kConfiguration;
  mBus = std::make_unique<Desktop::Process>(
      std::vector<std::string>{"dbus-daemon",
                               "--config-file=" + (mFolder.Path() / "bus.conf").string(),
                               "--nofork", "--nopidfile", "--address=" + Address()},
      std::vector<std::string>{"PATH=/usr/bin:/bin"});
  // If the socket never listens, construction throws, so an OpenBus that exists always has a
  // listening bus.
  if (!Desktop::WaitUntil([&] { return Desktop::Listening(mFolder.Path() / "bus"); })) {
    throw std::runtime_error("the open bus did not start");
  }
}

std::string OpenBus::Address() const {
  return "unix:path=" + (mFolder.Path() / "bus").string();
}

std::string OpenBus::Call(bool asNobody, const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv;
  // setpriv switches to uid and gid 65534 and drops the supplementary groups before gdbus runs,
  // which is why the folder is searchable by others.
  if (asNobody) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  argv.insert(argv.end(), {"gdbus", "call", "--address", Address()});
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const fs::path output = mFolder.Path() / "call.out";
  fs::remove(output);  // the process appends
  // Standard output and standard error go to one file, so an error gdbus prints comes back just as
  // a reply would.
  Desktop::Process call(argv, {"PATH=/usr/bin:/bin"}, output, output);
  if (!call.WaitFor(std::chrono::seconds(30))) return "(no answer)";
  return ReadAll(output);
}

}  // namespace Support
