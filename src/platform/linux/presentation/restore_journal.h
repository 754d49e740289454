#pragma once

#include <filesystem>
#include <functional>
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
//
// The file is outside input: anyone who can write it can put anything there. Nothing read from it
// throws, and each entry is checked by the change that owns it before anything is applied.
class RestoreJournal {
 public:
  // Every journal Plovix writes stays below this, so it can always be read back.
  static constexpr std::size_t kMaxFileSize = 1024 * 1024;
  // What Plovix writes is at most four levels deep.
  static constexpr int kMaxDepth = 8;

  RestoreJournal(Files& files, std::filesystem::path file, DebugLog& log);

  // Reads what an earlier run left (a link at the path is followed to a regular file for that, and
  // never written through). A file that cannot be read or is no journal is set aside
  // ("journal.bad": what was at the path itself, so a link's target stays as it is) and logged;
  // the start goes on without it. What a write cut short left beside the path is removed.
  void Load();
  // Drops, and logs, every entry that the check does not accept.
  void Keep(
      const std::function<bool(const std::string& id, const nlohmann::json& entry)>& accepted);

  std::size_t Size() const { return mEntries.size(); }
  // The entry of a change, or null.
  const nlohmann::json* Find(const std::string& id) const;
  // Keeps the entry on disk before the change is made. False when the journal would grow too large
  // to be read back: then nothing is kept and the change must not be made. A journal that cannot
  // be written is logged (once while presentation mode is on); the change is still undone from
  // memory while Plovix runs.
  bool Put(const std::string& id, nlohmann::json entry);
  void Remove(const std::string& id);

  // "$XDG_STATE_HOME/Plovix/journal", by default "~/.local/state/Plovix/journal".
  static std::filesystem::path DefaultFile();

 private:
  // The file's compact text; empty if an entry holds a text that is not UTF-8.
  std::string Text() const;
  void Write(const std::string& text);
  void SetAside();

  Files& mFiles;
  std::filesystem::path mFile;
  DebugLog& mLog;
  nlohmann::json mEntries = nlohmann::json::object();
  bool mWriteFailureSaid = false;
  bool mOnDisk = false;  // a journal file may be at the path
};

}  // namespace Platform::Linux
