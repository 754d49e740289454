#include "platform/linux/presentation/restore_journal.h"

#include "platform/linux/home_folder.h"

namespace Platform::Linux {
namespace {

// Far larger than any journal: a few dozen entries of a few hundred bytes.
constexpr std::size_t kMaxJournalSize = 1024 * 1024;

}  // namespace

RestoreJournal::RestoreJournal(Files& files, std::filesystem::path file, DebugLog& log)
    : mFiles(files), mFile(std::move(file)), mLog(log) {}

std::filesystem::path RestoreJournal::DefaultFile() {
  try {
    return XdgBaseFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state") / "Plovix" /
           "journal";
  } catch (const IOError&) {
    return {};  // no home: nothing can be kept, and every write says so in the log
  }
}

void RestoreJournal::Load() {
  mEntries = nlohmann::json::object();
  try {
    if (!mFiles.Exists(mFile)) return;
    const nlohmann::json text =
        nlohmann::json::parse(mFiles.Read(mFile, kMaxJournalSize), nullptr, false);
    if (text.is_object() && text.contains("entries") && text["entries"].is_object()) {
      mEntries = text["entries"];
      return;
    }
    mLog.Write("The restore journal " + mFile.string() + " is damaged; it is kept as journal.bad.");
  } catch (const IOError& error) {
    mLog.Write(std::string("Could not read the restore journal: ") + error.what());
  }
  try {
    mFiles.MoveAside(mFile);
  } catch (const IOError& error) {
    mLog.Write(std::string("Could not set the restore journal aside: ") + error.what());
  }
}

const nlohmann::json* RestoreJournal::Find(const std::string& id) const {
  const auto entry = mEntries.find(id);
  return entry == mEntries.end() ? nullptr : &*entry;
}

void RestoreJournal::Put(const std::string& id, nlohmann::json entry) {
  mEntries[id] = std::move(entry);
  Write();
}

void RestoreJournal::Remove(const std::string& id) {
  if (mEntries.erase(id) != 0) Write();
}

void RestoreJournal::Write() {
  try {
    if (mEntries.empty()) {
      mFiles.Remove(mFile);
      return;
    }
    mFiles.CreateFolder(mFile.parent_path());
    mFiles.Replace(mFile, nlohmann::json{{"entries", mEntries}}.dump(2) + "\n",
                   Files::Links::FollowToFile);
  } catch (const IOError& error) {
    mLog.Write(std::string("Could not write the restore journal: ") + error.what());
  }
}

}  // namespace Platform::Linux
