#pragma once

#include <filesystem>

namespace Desktop {

// A private PipeWire daemon's own configuration, written as pipewire.conf into the folder, which
// the daemon is given as PIPEWIRE_CONFIG_DIR: the modules that streams, links and access need, and
// nothing that reaches for the machine's devices or buses.
void WritePipeWireConfiguration(const std::filesystem::path& folder);

}  // namespace Desktop
