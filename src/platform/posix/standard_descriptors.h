#pragma once

namespace Platform::Posix {

// Opens each of standard input, output and error that the process was started without on
// /dev/null, for reading only: the first file or socket opened later would otherwise take its
// number, and what is written to standard output or error would go into it (the session bus's
// connection, say). A write to one of them now fails, as it should.
void ReserveStandardDescriptors();

}  // namespace Platform::Posix
