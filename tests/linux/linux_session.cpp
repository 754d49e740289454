#include "linux/linux_session.h"

#include <stdlib.h>

#include <stdexcept>
#include <thread>

#include "desktop/desktop_session.h"
#include "desktop/listening_socket.h"

namespace Support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchemas = R"(<?xml version="1.0" encoding="UTF-8"?>
<schemalist>
  <schema id="org.gnome.shell" path="/org/gnome/shell/">
    <key name="disabled-extensions" type="as"><default>[]</default></key>
  </schema>
  <schema id="org.cinnamon.desktop.notifications" path="/org/cinnamon/desktop/notifications/">
    <key name="display-notifications" type="b"><default>true</default></key>
  </schema>
  <schema id="org.mate.NotificationDaemon" path="/org/mate/notification-daemon/">
    <key name="do-not-disturb" type="b"><default>false</default></key>
  </schema>
  <schema id="org.nemo.desktop" path="/org/nemo/desktop/">
    <key name="desktop-layout" type="s"><default>'true::false'</default></key>
  </schema>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="show-desktop-icons" type="b"><default>true</default></key>
  </schema>
</schemalist>
)";

}  // namespace

LinuxSession::LinuxSession() {
  const fs::path home = mFolder.Path() / "home";
  const fs::path runtime = mFolder.Path() / "runtime";
  const fs::path schemas = mFolder.Path() / "schemas";
  fs::create_directories(home);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(schemas);
  WriteFile(schemas / "plovix-test.gschema.xml", kSchemas);

  const char* path = std::getenv("PATH");
  const std::vector<std::pair<std::string, std::string>> variables{
      {"HOME", home.string()},
      {"XDG_CONFIG_HOME", (home / ".config").string()},
      {"XDG_CACHE_HOME", (home / ".cache").string()},
      {"XDG_RUNTIME_DIR", runtime.string()},
      {"GSETTINGS_SCHEMA_DIR", schemas.string()},
      {"GSETTINGS_BACKEND", "dconf"},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (mFolder.Path() / "bus").string()},
      {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (mFolder.Path() / "no-system-bus").string()},
  };
  mEnvironment.push_back(std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"));
  for (const auto& [name, value] : variables) {
    ::setenv(name.c_str(), value.c_str(), 1);
    mEnvironment.push_back(name + "=" + value);
  }
  ::unsetenv("DISPLAY");

  Desktop::Run({"glib-compile-schemas", schemas.string()}, mEnvironment);
  StartBus();
}

LinuxSession::~LinuxSession() = default;

void LinuxSession::RestartBus() {
  mBus.reset();
  fs::remove(mFolder.Path() / "bus");
  StartBus();
}

void LinuxSession::StartBus() {
  const fs::path bus = mFolder.Path() / "bus";
  mBus = std::make_unique<Desktop::Process>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                               "--address=unix:path=" + bus.string()},
      mEnvironment);
  if (!Desktop::WaitUntil([&] { return Desktop::Listening(bus); })) {
    throw std::runtime_error("no D-Bus session bus");
  }
}

std::string LinuxSession::Output(const std::vector<std::string>& argv) const {
  try {
    std::string output = Desktop::Run(argv, mEnvironment);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  } catch (const std::exception&) {
    return "(failed)";
  }
}

}  // namespace Support
