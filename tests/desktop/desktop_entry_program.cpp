/*
 * Finds the program a desktop entry launches: loads the key file, takes Exec from its "Desktop
 * Entry" group, splits it by shell quoting and returns the first word, or "(not an entry)".
 */
#include "desktop/desktop_entry_program.h"

#include <glib.h>

namespace Desktop {

std::string ProgramGLibRuns(const std::filesystem::path& entry) {
  GKeyFile* file = g_key_file_new();
  std::string program = "(not an entry)";
  if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gchar** argv = nullptr;
    if (exec != nullptr && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
      // Copied into the std::string before g_strfreev frees the array it points into.
      program = argv[0];
      g_strfreev(argv);
    }
    g_free(exec);
  }
  g_key_file_free(file);
  return program;
}

}  // namespace Desktop
