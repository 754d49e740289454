#pragma once

#include <filesystem>

#include "fakes/fake_debug_log.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/posix/posix_files.h"
#include "support/temporary_folder.h"

namespace Support {

// A restore journal in a temporary state folder, with the debug log it writes to.
struct TestJournal {
  std::filesystem::path File() const { return folder.Path() / "state" / "Plovix" / "journal"; }

  TemporaryFolder folder;
  Platform::Posix::PosixFiles files;
  Fakes::FakeDebugLog log;
  Platform::Linux::RestoreJournal journal{files, File(), log};
};

}  // namespace Support
