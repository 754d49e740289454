#pragma once

#include <filesystem>

namespace Desktop {

// Whether a program connecting to the Unix socket now is taken. A daemon's socket file is there
// once it has bound it, a moment before it listens: a client that connects on the file alone is
// turned away now and then on a busy machine.
bool Listening(const std::filesystem::path& socket);

}  // namespace Desktop
