// Where the journal is, apart from reading and writing it: the start asks only whether there is
// one, without the journal's code.

#include "platform/io_error.h"
#include "platform/linux/home_folder.h"
#include "platform/linux/presentation/restore_journal.h"

namespace Platform::Linux {

std::filesystem::path RestoreJournal::DefaultFile() {
  try {
    return XdgBaseFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state") / "Plovix" /
           "journal";
  } catch (const IOError&) {
    return {};  // no home: nothing can be kept, and every write says so in the log
  }
}

}  // namespace Platform::Linux
