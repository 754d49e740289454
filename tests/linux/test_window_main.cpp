// Shows one top-level window of the class, from a client of its own, and keeps it until it is
// killed. Writes the window's id to ID_FILE once the window is there.
// Usage: plovix_test_window DISPLAY CLASS ID_FILE

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "linux/x11_test_windows.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: plovix_test_window DISPLAY CLASS ID_FILE\n";
    return 2;
  }
  Support::X11TestWindows windows(argv[1]);
  const xcb_window_t window = windows.Create(argv[2]);
  // The id appears whole: written beside, then renamed into place.
  const std::string written = std::string(argv[3]) + ".part";
  std::ofstream(written) << window << "\n";
  if (std::rename(written.c_str(), argv[3]) != 0) return 1;
  for (;;) ::pause();
}
