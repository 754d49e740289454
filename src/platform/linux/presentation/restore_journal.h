#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/debug_log.h"
#include "platform/files.h"

namespace Platform::Linux {

// What presentation mode changed on the desktop and what was there before, kept in a small file,
// so that a crash, a kill or a lost session never strands the user's settings: the next start
// puts them back. Each change keeps one entry under an id of its own; an entry is written before
// its change is made and leaves when the change has been undone. The file is replaced as one
// step, like the preferences; without entries there is no file.
class RestoreJournal {
 public:
  RestoreJournal(Files& files, std::filesystem::path file, DebugLog& log);

  // Reads what an earlier run left. A file that cannot be read or is no journal is set aside
  // ("journal.bad") and logged; the start goes on without it.
  void Load();

  std::size_t Size() const { return mEntries.size(); }
  // The entry of a change, or null.
  const nlohmann::json* Find(const std::string& id) const;
  // Keeps the entry on disk before the change is made. A journal that cannot be written is
  // logged; the change is still undone from memory while Plovix runs.
  void Put(const std::string& id, nlohmann::json entry);
  void Remove(const std::string& id);

  // "$XDG_STATE_HOME/Plovix/journal", by default "~/.local/state/Plovix/journal".
  static std::filesystem::path DefaultFile();

 private:
  void Write();

  Files& mFiles;
  std::filesystem::path mFile;
  DebugLog& mLog;
  nlohmann::json mEntries = nlohmann::json::object();
};

}  // namespace Platform::Linux
