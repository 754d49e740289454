#include "desktop/pipewire_configuration.h"

#include "support/temporary_folder.h"

namespace Desktop {
namespace {

constexpr const char* kConfiguration = R"(context.properties = {
    core.daemon = true
    core.name = pipewire-0
    support.dbus = false
}
context.spa-libs = {
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-access }
    { name = libpipewire-module-link-factory }
]
)";

}  // namespace

void WritePipeWireConfiguration(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  Support::WriteFile(folder / "pipewire.conf", kConfiguration);
}

}  // namespace Desktop
